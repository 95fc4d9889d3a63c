// SPDX-License-Identifier: MIT
// The mouse driver on the web page's pointer: position in page pixels, three buttons, and
// motion counters, which the input latch fills at the program's polls, in the driver's
// units: one per pixel across and two per pixel down. The web page's script hands over the
// pointer in page pixels, scaled from the canvas's size on the web page as the window backend
// scales its letterbox, and captures a hidden pointer with the Pointer Lock API when the
// canvas is clicked; on a touch screen, a drag on the canvas is the mouse's motion.
#include "core/platform.h"

#include <algorithm>

#include <emscripten.h>

#include "device/common/input_latch.h"
#include "device/common/key_names.h"
#include "device/web/web_backend.h"

EM_JS(int, site_focused, (), { return document.hasFocus() ? 1 : 0; });
EM_JS(void, site_pointer, (int hidden), { ballsimPage.pointer(hidden != 0); });
EM_JS(void, site_release_pointer, (), { document.exitPointerLock(); });

namespace {

struct pointer {
    bool open = false;
    int width = 0, height = 0;  // the page
    bool hidden = false;
    bool locked = false;
    bool let_go = false;        // the viewer released the lock: not an Esc
    bool lock_lost = false;     // lost while hidden, to be judged at the next poll
    int x = 0, y = 0, buttons = 0;
};

pointer m;

} // namespace

extern "C" {

// The pointer at (x, y) on the web page, moved by (dx, dy) page pixels since the last call,
// with these buttons down; a locked pointer has no position of its own, only motion.
EMSCRIPTEN_KEEPALIVE void web_mouse(double x, double y, double dx, double dy, int buttons)
{
    if (!m.open)
        return;
    m.x = std::clamp(static_cast<int>(x), 0, m.width - 1);
    m.y = std::clamp(static_cast<int>(y), 0, m.height - 1);
    m.buttons = buttons & 7;
    if (m.locked || !m.hidden)
        input::live().move(dx, dy * 2);
}

EMSCRIPTEN_KEEPALIVE void web_mouse_buttons(int buttons) { m.buttons = buttons & 7; }

// Motion that no pointer of the mouse's made: a drag on a touch screen turns what the mouse turns.
EMSCRIPTEN_KEEPALIVE void web_mouse_motion(double dx, double dy)
{
    if (m.open)
        input::live().move(dx, dy * 2);
}

EMSCRIPTEN_KEEPALIVE void web_pointer_lock(int active)
{
    bool was = m.locked;
    m.locked = active != 0;
    if (was && !m.locked && m.hidden && !m.let_go)
        m.lock_lost = true;
    m.let_go = false;
}

} // extern "C"

namespace web_backend {

void mouse_start(int width, int height)
{
    m = pointer{};
    m.open = true;
    m.width = width;
    m.height = height;
    m.x = width / 2;
    m.y = height / 2;
}

void mouse_stop()
{
    mouse_release();
    site_pointer(0);
    m.open = false;
}

// Esc also ends a pointer lock, and the browser may keep that press for itself; a lock
// lost while the web page keeps its focus is taken as that Esc, which joins as a pressed key
// does. A focus lost with it, which the browser may report just after, is waited for
// until the next poll.
void mouse_poll()
{
    if (!m.lock_lost)
        return;
    m.lock_lost = false;
    if (site_focused()) {
        uint8_t esc[2];
        int n = key_names::codes(key_names::key{key_names::key_name::escape}, esc);
        input::live().put(keyboard::buffer::no_key, esc, n);
    }
}

void mouse_focus_lost() { m.lock_lost = false; } // the lock went with the focus: not an Esc

void mouse_release()
{
    if (!m.locked)
        return;
    m.let_go = true;
    site_release_pointer();
}

} // namespace web_backend

namespace platform {

bool mouse_installed() { return m.open; }

int mouse_buttons() { return 3; }

void mouse_show(bool shown)
{
    m.hidden = !shown;
    site_pointer(m.hidden ? 1 : 0);
    if (shown && m.locked)
        web_backend::mouse_release();
}

void mouse_state(int *x, int *y, int *buttons)
{
    *x = m.x;
    *y = m.y;
    *buttons = m.buttons;
}

void mouse_motion(int *dx, int *dy) { input::live().motion(dx, dy); }

} // namespace platform
