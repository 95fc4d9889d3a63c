// SPDX-License-Identifier: MIT
// The mouse driver on the page's pointer: position in page pixels, three buttons, and
// motion counters, which the input latch fills at the program's polls, in the driver's
// units: one per pixel across and two per pixel down, scaled from the canvas's size on
// the page as the window backend scales its letterbox.
// A hidden pointer is captured with the Pointer Lock API by a click on the canvas.
#include "core/platform.h"

#include <algorithm>

#include <emscripten/html5.h>

#include "device/common/input_latch.h"
#include "device/common/key_names.h"
#include "device/web/web_backend.h"

EM_JS(int, page_focused, (), { return document.hasFocus() ? 1 : 0; });
EM_JS(void, page_pointer, (int hidden), { ballsimPage.pointer(hidden != 0); });

namespace {

constexpr const char *canvas_target = "#screen";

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

// Page pixels per CSS pixel of the canvas across and down.
void page_per_point(double *across, double *down)
{
    double w = 0, h = 0;
    emscripten_get_element_css_size(canvas_target, &w, &h);
    *across = w > 0 ? m.width / w : 1;
    *down = h > 0 ? m.height / h : 1;
}

EM_BOOL moved(int, const EmscriptenMouseEvent *e, void *)
{
    double across = 1, down = 1;
    page_per_point(&across, &down);
    m.x = std::clamp(static_cast<int>(e->targetX * across), 0, m.width - 1);
    m.y = std::clamp(static_cast<int>(e->targetY * down), 0, m.height - 1);
    m.buttons = e->buttons & 7;
    if (m.locked || !m.hidden)
        input::live().move(e->movementX * across, e->movementY * down * 2);
    return EM_FALSE;
}

EM_BOOL button(int type, const EmscriptenMouseEvent *e, void *)
{
    m.buttons = e->buttons & 7;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        web_backend::audio_start();
        if (m.hidden && !m.locked)
            emscripten_request_pointerlock(canvas_target, EM_FALSE);
    }
    return EM_FALSE;
}

EM_BOOL lock_changed(int, const EmscriptenPointerlockChangeEvent *e, void *)
{
    bool was = m.locked;
    m.locked = e->isActive;
    if (was && !m.locked && m.hidden && !m.let_go)
        m.lock_lost = true;
    m.let_go = false;
    return EM_FALSE;
}

void listen(bool on)
{
    emscripten_set_mousemove_callback(canvas_target, nullptr, EM_FALSE, on ? moved : nullptr);
    emscripten_set_mousedown_callback(canvas_target, nullptr, EM_FALSE, on ? button : nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, on ? button : nullptr);
    emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                              on ? lock_changed : nullptr);
}

} // namespace

namespace web_backend {

void mouse_start(int width, int height)
{
    m = pointer{};
    m.open = true;
    m.width = width;
    m.height = height;
    m.x = width / 2;
    m.y = height / 2;
    listen(true);
}

void mouse_stop()
{
    if (m.locked) {
        m.let_go = true;
        emscripten_exit_pointerlock();
    }
    page_pointer(0);
    listen(false);
    m.open = false;
}

// Esc also ends a pointer lock, and the browser may keep that press for itself; a lock
// lost while the page keeps its focus is taken as that Esc, which joins as a pressed key
// does. A focus lost with it, which the browser may report just after, is waited for
// until the next poll.
void mouse_poll()
{
    if (!m.lock_lost)
        return;
    m.lock_lost = false;
    if (page_focused()) {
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
    emscripten_exit_pointerlock();
}

} // namespace web_backend

namespace platform {

bool mouse_installed() { return m.open; }

int mouse_buttons() { return 3; }

void mouse_show(bool shown)
{
    m.hidden = !shown;
    page_pointer(m.hidden ? 1 : 0);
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
