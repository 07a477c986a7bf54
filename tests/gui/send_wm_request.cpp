// Asks the window manager, the way a pager or a task bar does, to maximise a window, to make it full screen, to
// undo either or to close it: an EWMH client message to the root window (_NET_WM_STATE or _NET_CLOSE_WINDOW); or
// asks the window itself to close, the way a window manager's close box does: WM_DELETE_WINDOW, which needs no
// window manager at all.
//   send_wm_request maximize|unmaximize|fullscreen|unfullscreen|close|delete WINDOW-ID

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
// The request comes from a pager or a task bar, which window managers obey rather than second-guess.
constexpr long kFromPager = 2;

} // namespace

int main(int argc, char **argv)
{
    const auto asked = [&](const char *request) { return argc == 3 && std::strcmp(argv[1], request) == 0; };
    const bool undo = asked("unmaximize") || asked("unfullscreen");
    const bool maximize = asked("maximize") || asked("unmaximize");
    const bool fullscreen = asked("fullscreen") || asked("unfullscreen");
    const bool close = asked("close");
    const bool remove = asked("delete");
    if (!maximize && !fullscreen && !close && !remove) {
        std::fprintf(stderr, "usage: send_wm_request maximize|unmaximize|fullscreen|unfullscreen|close|delete "
                             "WINDOW-ID\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "send_wm_request: cannot open the display\n");
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    event.xclient.format = 32;
    Window target = DefaultRootWindow(display);
    long mask = SubstructureRedirectMask | SubstructureNotifyMask;
    if (remove) {
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        target = event.xclient.window;
        mask = NoEventMask;
    } else if (close) {
        event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = kFromPager;
    } else {
        event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
        event.xclient.data.l[0] = undo ? kStateRemove : kStateAdd;
        event.xclient.data.l[1] = static_cast<long>(
            XInternAtom(display, maximize ? "_NET_WM_STATE_MAXIMIZED_VERT" : "_NET_WM_STATE_FULLSCREEN", False));
        event.xclient.data.l[2] =
            maximize ? static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)) : 0;
        event.xclient.data.l[3] = kFromPager;
    }
    const Status sent = XSendEvent(display, target, False, mask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent ? 0 : 1;
}
