/*
 * Filters the application's native events for the notice that the watched window is gone, then
 * asks the event loop to end. The filter is in place as long as the object lives, so the
 * application object must exist before it and outlast it.
 */
#include "app/destruction_watch.h"

#include <QCoreApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace waves {

DestructionWatch::DestructionWatch(QWidget &window, std::string programName)
    : m_window(window), m_programName(std::move(programName))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

DestructionWatch::~DestructionWatch()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool DestructionWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // The message is an xcb event only under this type name. Once m_ended is set, nothing is
    // reported twice.
    if (m_ended || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit tells an event that another client sent; a destruction comes from the X server itself.
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
    if (destroyed->window != static_cast<xcb_window_t>(m_window.winId()))
        return false;
    m_ended = true;
    std::fprintf(stderr, "%s: its window was destroyed by another program; the program ends\n", m_programName.c_str());
    std::fflush(stderr);
    // This only asks the loop to return; the event itself still goes on to Qt.
    QCoreApplication::exit(EXIT_FAILURE);
    return false;
}

} // namespace waves
