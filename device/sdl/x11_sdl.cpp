// SPDX-License-Identifier: MIT
// What only an X display needs: whether it can have a GPU behind it, a window destroyed
// from outside taken as a close, a lost connection ended in one line, the window's size
// held still while GL learns it, and its name in UTF-8.
#include <SDL_syswm.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cerrno> // program_invocation_short_name
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <poll.h>

#include "device/common/runs.h"
#include "device/common/saving/viewer_desk.h"
#include "device/sdl/sdl_backend.h"

namespace {

Display *display = nullptr; // while a window is watched
Window xid = 0;
bool gone = false;
XErrorHandler previous_error = nullptr;
XIOErrorHandler previous_lost = nullptr;

// Requests on the window that were still on their way when it was destroyed fail; that
// is the window closing, not a fault. Every other error goes to the handler before ours.
int on_error(Display *d, XErrorEvent *error)
{
    if (gone || error->resourceid == xid) {
        gone = true;
        return 0;
    }
    return previous_error ? previous_error(d, error) : 0;
}

// Called inside Xlib, which must not be called again: the run's work is kept with files
// alone (the session of --session, a recording finished), then the program ends.
[[noreturn]] int on_lost(Display *d)
{
    runs::write_session_now();
    viewer_desk::finish();
    std::fflush(stdout);
    std::fprintf(stderr, "%s: lost the connection to the display %s\n", program_invocation_short_name,
                 DisplayString(d));
    std::_Exit(1);
}

bool x11_info(SDL_Window *window, SDL_SysWMinfo *info)
{
    SDL_VERSION(&info->version);
    return SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

} // namespace

namespace sdl_backend {

bool x11_without_gpu(SDL_Window *window)
{
    SDL_SysWMinfo info;
    if (!x11_info(window, &info))
        return false;
    // Direct rendering comes through one of these; without them GL draws on the CPU.
    int opcode = 0, event = 0, error = 0;
    for (const char *extension : {"DRI3", "DRI2", "NV-GLX"})
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error))
            return false;
    return true;
}

void x11_watch(SDL_Window *window)
{
    SDL_SysWMinfo info;
    if (display || !x11_info(window, &info))
        return;
    display = info.info.x11.display;
    xid = info.info.x11.window;
    gone = false;
    previous_error = XSetErrorHandler(on_error);
    previous_lost = XSetIOErrorHandler(on_lost);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void x11_event(const SDL_SysWMmsg &msg)
{
    if (display && msg.subsystem == SDL_SYSWM_X11 && msg.msg.x11.event.type == DestroyNotify &&
        msg.msg.x11.event.xdestroywindow.window == xid)
        gone = true;
}

bool x11_window_gone() { return gone; }

int x11_await(double seconds)
{
    if (!display || gone)
        return -1;
    // What Xlib has read already is not on the connection any more.
    if (XEventsQueued(display, QueuedAlready) > 0)
        return 1;
    XFlush(display);
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    return poll(&fd, 1, static_cast<int>(std::ceil(seconds * 1000))) == 0 ? 0 : 1;
}

bool x11_hold_size(int *w, int *h)
{
    if (!display || gone)
        return false;
    XGrabServer(display);
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, xid, &root, &x, &y, &width, &height, &border, &depth)) {
        x11_release_size();
        return false;
    }
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    return true;
}

void x11_release_size()
{
    XUngrabServer(display);
    XFlush(display); // nothing else may come for a while to take the request with it
}

// SDL passes a title through the character locale, and where that has nothing beyond
// ASCII (the C locale: not the title's dashes) it sets a garbled name and leaks the
// conversion. The names that window managers and tools read are set here as UTF-8.
bool x11_title(SDL_Window *window, const char *utf8)
{
    SDL_SysWMinfo info;
    if (!x11_info(window, &info))
        return false;
    Display *d = info.info.x11.display;
    static Display *atoms_of = nullptr;
    static Atom net_wm_name = 0, utf8_string = 0;
    if (atoms_of != d) {
        net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
        utf8_string = XInternAtom(d, "UTF8_STRING", False);
        atoms_of = d;
    }
    auto bytes = reinterpret_cast<const unsigned char *>(utf8);
    int length = static_cast<int>(std::strlen(utf8));
    XChangeProperty(d, info.info.x11.window, net_wm_name, utf8_string, 8, PropModeReplace, bytes, length);
    XChangeProperty(d, info.info.x11.window, XA_WM_NAME, utf8_string, 8, PropModeReplace, bytes, length);
    XFlush(d);
    return true;
}

void x11_unwatch()
{
    if (!display)
        return;
    XSync(display, False); // the replies to the window's last requests come in while ours still hears them
    XSetErrorHandler(previous_error);
    XSetIOErrorHandler(previous_lost);
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    display = nullptr;
    xid = 0;
    gone = false;
}

} // namespace sdl_backend
