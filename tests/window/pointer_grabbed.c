// SPDX-License-Identifier: MIT
// ballsim-pointer-grabbed: whether another client of the X server holds the pointer, as a
// window holds it while it has captured the mouse. The X protocol tells no client of
// another's grab, but refuses a grab of its own with AlreadyGrabbed while one is held: this
// program asks for one, and where it is granted gives it back at once. Status 0: another
// client holds the pointer; 1: none does; 2: no display; 3: the server refused for another
// reason (a frozen pointer). A window that asks for its grab meanwhile is refused for that
// moment and asks again, as SDL's X11 backend does, every 50 ms for 5 s.
#include <X11/Xlib.h>

int main(void)
{
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    int result = XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync, GrabModeAsync, None,
                              None, CurrentTime);
    if (result == GrabSuccess)
        XUngrabPointer(display, CurrentTime);
    XCloseDisplay(display);
    return result == AlreadyGrabbed ? 0 : result == GrabSuccess ? 1 : 3;
}
