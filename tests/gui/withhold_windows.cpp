// Stands in for a window manager that never shows a window: it takes over the mapping of every top-level
// window of the X server and maps none, so a program's window is never exposed. It says "ready" on standard
// output once it holds the screen, and runs until it is ended.
//   withhold_windows

#include <X11/Xlib.h>

#include <cstdio>

namespace {

bool refused = false;

int noteRefusal(Display *, XErrorEvent *)
{
    refused = true;
    return 0;
}

} // namespace

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "withhold_windows: cannot open the display\n");
        return 1;
    }
    // Only one client may redirect the root window's children: with a window manager running, this one fails.
    XSetErrorHandler(noteRefusal);
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    if (refused) {
        std::fprintf(stderr, "withhold_windows: another window manager holds the screen\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // Map and configure requests arrive here and go nowhere.
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
