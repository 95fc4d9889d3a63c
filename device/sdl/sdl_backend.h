// SPDX-License-Identifier: MIT
// What the parts of the window backend share: the event pump, the waits of the
// waiting loops, what only X needs, and the event handlers.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#include <cstdint>

namespace sdl_backend {

// platform_sdl.cpp: the window
void poll();                  // the program's keyboard poll, before it is answered: paused, paced
const uint8_t *page_on_view(); // the page as last composed, null before the first
// A program's delay ends at its next keyboard poll, with the wait for the display; what
// must follow it in time (a tone) first waits here for what is left of it.
void catch_up();
SDL_Window *window();         // null while the screen is closed
// The visual page on view now, after a run that showed nothing.
void show_visual_page();
bool program_held(); // the program is held at its keyboard poll, paused
[[noreturn]] void window_closed(); // the run ends where it stands, its session written, and the program
void measure_display();            // the display the window is on may have changed

// events_sdl.cpp: the event pump
void pump();                  // handles every pending event; a closed window ends the program
void compose_again();          // the zoom or an overlay changed: the window is composed anew
void events_closed();          // the window is gone: a redraw it asked for is dropped
void nap(double seconds);     // sleeps at most that long, in one slice
// Sleeps until the display has events for the window or seconds have passed, where the
// display lets the wait be that long; elsewhere a short slice at most. False when the time
// passed and the display brought nothing, so that there is nothing to pump.
bool await_events(double seconds);

// video_sdl.cpp: SDL's video on a display a person can see; false, and one line on
// standard error saying why, when there is none
bool start_video();

// x11_sdl.cpp: what only an X display needs; each does nothing on another display
bool x11_without_gpu(SDL_Window *window); // the display offers no direct rendering
void x11_watch(SDL_Window *window);       // from now on a destroyed window is a close, a lost display one line
void x11_event(const SDL_SysWMmsg &msg);
bool x11_window_gone();
// Waits at most seconds for the X connection to bring something: 1 when it did (or a signal
// cut the wait short), 0 when the time passed without, -1 where there is no X window to wait on.
int x11_await(double seconds);
// The window's size as the X server has it now, which SDL learns only from a later event,
// held there: until the release no other client's request is carried out, so that no one
// can resize the window. False, and nothing held, where there is no X window.
bool x11_hold_size(int *w, int *h);
void x11_release_size();
bool x11_title(SDL_Window *window, const char *utf8); // the window's name as UTF-8; false: not X
void x11_unwatch();                       // after the window is destroyed, before SDL closes the display

// keys_sdl.cpp: key presses into the input latch
void key_event(const SDL_Event &event);
void keys_focus_lost();

// mouse_sdl.cpp: the mouse driver
void mouse_event(const SDL_Event &event);
void mouse_focus(bool gained);
void mouse_reset();
void mouse_release(); // a captured pointer goes back to the desktop until a click in the window
bool mouse_captured();

// hangup_sdl.cpp: SIGHUP, where nobody else took it, from the window's opening on; and
// SIGPIPE ignored, so that a display gone away is the lost connection Xlib reports
void take_hangup();
bool hung_up(); // the pump then ends the program as a closed window

// audio_sdl.cpp: the speaker
void audio_close();

} // namespace sdl_backend
