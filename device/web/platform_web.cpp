// SPDX-License-Identifier: MIT
// The page backend: the visual page on the page's canvas, the program held at its
// keyboard poll while the viewer pauses it, and each refresh shown on the display's own
// beat. The program's loop stays a blocking loop; Asyncify unwinds it at each wait.
#include "core/platform.h"

#include <algorithm>

#include <emscripten.h>

#include "core/canvas.h"
#include "device/common/input_latch.h"
#include "device/common/pacing.h"
#include "device/common/viewer.h"
#include "device/web/web_backend.h"

// The page's side, in page.js: a canvas to show, a queue of the viewer's buttons and keys,
// a status line and the word that the program has ended.
EM_JS(int, page_open, (int width, int height), { return ballsimPage.open(width, height) ? 1 : 0; });
EM_JS(void, page_show, (const void *rgba, int width, int height),
      { ballsimPage.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });
EM_ASYNC_JS(void, page_refresh, (), { await new Promise(requestAnimationFrame); });
EM_JS(int, page_action, (), { return ballsimPage.nextAction(); });
EM_JS(void, page_status, (double frame, int paused, const char *speed),
      { ballsimPage.status(frame, paused != 0, UTF8ToString(speed)); });
EM_JS(void, page_ended, (int status), { ballsimPage.ended(status); });

namespace {

constexpr double shortest_sleep = 4; // ms: browsers stretch shorter timers to about this anyway

struct screen {
    bool open = false;
    int width = 0, height = 0;
    const uint8_t *pixels = nullptr; // the visual page last presented
    bool stale = false;              // presented but not yet on the canvas
    double owed_ms = 0;              // the program's pauses not yet slept
    uint32_t rgba[canvas::max_width * canvas::max_height];
};

screen g;

uint32_t rgba_of(uint32_t rgb) // bytes R, G, B, A in memory order
{
    return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

// The picture with the frame count it belongs to: polls answered before the one held.
void show(int64_t frame)
{
    if (g.stale && g.pixels) {
        for (int i = 0; i < g.width * g.height; ++i)
            g.rgba[i] = rgba_of(canvas::palette[g.pixels[i] & 15]);
        page_show(g.rgba, g.width, g.height);
        g.stale = false;
    }
    page_status(static_cast<double>(frame), viewer::paused() ? 1 : 0, pacing::speed_label(viewer::speed()).c_str());
    web_backend::lab_show();
}

// Applies what the page asked since the last look; true when anything was asked. The page
// queues an action as its place in the list, counted from 1.
bool take_actions()
{
    bool any = false;
    for (int a = page_action(); a > 0; a = page_action()) {
        any = true;
        if (a <= viewer::action_count)
            viewer::apply(viewer::actions[a - 1].what);
    }
    return any;
}

// At each keyboard poll, before it is answered: held there while paused, then the
// picture is shown for as many refreshes as the speed gives it.
void pace_poll()
{
    take_actions();
    int64_t frame = viewer::frame();
    if (viewer::holding()) {
        show(frame);
        while (viewer::holding()) {
            web_backend::refresh();
            if (take_actions())
                show(frame);
        }
    }
    int refreshes = viewer::release();
    if (refreshes > 0)
        show(frame);
    for (int i = 0; i < refreshes; ++i)
        web_backend::refresh();
}

} // namespace

namespace web_backend {

void refresh() { page_refresh(); }
int speed() { return viewer::speed(); }
double now_ms() { return emscripten_get_now(); }

} // namespace web_backend

namespace platform {

bool open_screen(int width, int height)
{
    if (g.open || width <= 0 || height <= 0 || width > canvas::max_width || height > canvas::max_height)
        return false;
    if (!page_open(width, height))
        return false;
    g.open = true;
    g.width = width;
    g.height = height;
    g.pixels = nullptr;
    g.stale = false;
    viewer::backend hooks{};
    hooks.release_mouse = web_backend::mouse_release; // the page's script does the rest
    viewer::start("ballsim", hooks);
    web_backend::keys_start();
    web_backend::mouse_start(width, height);
    return true;
}

void close_screen()
{
    if (!g.open)
        return;
    show(viewer::frame());
    web_backend::mouse_stop();
    web_backend::keys_stop();
    g.open = false;
    page_ended(0);
}

void present(const uint8_t *pixels, int width, int height)
{
    if (!g.open || width != g.width || height != g.height)
        return;
    g.pixels = pixels;
    g.stale = true;
}

void fail(int status)
{
    page_ended(status);
    emscripten_force_exit(status);
}

// Keys pressed while the viewer holds or paces the program here join when the poll
// returns, to be answered at the next poll, as the window's do.
int key_waiting()
{
    // The reading of the picture that this poll holds, numbered as the status line numbers it.
    web_backend::lab_sample(viewer::frame());
    pace_poll();
    web_backend::mouse_poll();
    return input::live().poll() ? 1 : 0;
}

// Waiting for a key is no poll: keys join only at polls, and every program polls before it reads.
int read_key()
{
    input::latch &in = input::live();
    while (!in.waiting()) {
        web_backend::refresh();
        take_actions();
    }
    return in.take();
}

// Pauses are summed and slept once they are long enough for a timer; a timer that
// sleeps late is not made up for by sleeping less later.
void pause(unsigned ms)
{
    g.owed_ms += viewer::pause_ms(ms);
    if (g.owed_ms < shortest_sleep)
        return;
    double start = emscripten_get_now();
    emscripten_sleep(static_cast<unsigned>(g.owed_ms));
    g.owed_ms = std::max(0.0, g.owed_ms - (emscripten_get_now() - start));
}

uint32_t clock_seconds() { return input::live().time(); }

} // namespace platform
