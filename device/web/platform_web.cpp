// SPDX-License-Identifier: MIT
// The web backend: the visual page on the web page's canvas, what changed of it alone, the
// program held at its keyboard poll while the viewer pauses it (waiting for the web page's
// next event, with nothing to do at its refreshes), and each refresh shown on the
// display's own beat. The program's loop stays a blocking loop; Asyncify unwinds it at
// each wait. A run made again unseen (a step back, a link's frame) shows nothing and
// sleeps no pause, and gives the web page its turn now and then at a keyboard poll, which
// every frame has.
#include "core/platform.h"

#include <algorithm>

#include <emscripten.h>

#include "core/canvas.h"
#include "device/common/changes.h"
#include "device/common/gif_times.h"
#include "device/common/input_latch.h"
#include "device/common/key_wait.h"
#include "device/common/pacing.h"
#include "device/common/runs.h"
#include "device/common/view.h"
#include "device/common/viewer.h"
#include "device/web/web_backend.h"

// The web page's side, in page.js: a canvas to show, a queue of the viewer's buttons and keys,
// a status line and the word that the program has ended.
EM_JS(int, site_open, (int width, int height), { return ballsimPage.open(width, height) ? 1 : 0; });
// The rows top to top + rows - 1 of the canvas, as RGBA, of which the columns from left to
// right - 1 changed: the web page puts that rectangle alone.
EM_JS(void, site_show, (const void *rgba, int width, int top, int rows, int left, int right), {
    const from = rgba + top * width * 4;
    ballsimPage.show(HEAPU8.subarray(from, from + rows * width * 4), top, rows, left, right);
});
EM_ASYNC_JS(void, site_refresh, (), { await new Promise(requestAnimationFrame); });
// Returns at the web page's next event that may ask something of a held program (a key, a
// button, the pointer, a resize, a file), or after ms milliseconds when ms > 0: nothing is
// done at the refreshes meanwhile.
EM_ASYNC_JS(void, site_event, (int ms), { await ballsimPage.nextEvent(ms); });
EM_ASYNC_JS(void, site_turn, (), { await new Promise((go) => setTimeout(go, 0)); });
EM_JS(int, site_action, (), { return ballsimPage.nextAction(); });
EM_JS(void, site_status,
      (double frame, int paused, int replay, const char *speed, int zoom, int muted, const char *note), {
          ballsimPage.status(frame, paused != 0, replay != 0, UTF8ToString(speed), zoom, muted != 0,
                             UTF8ToString(note));
      });
EM_JS(void, site_ended, (int status), { ballsimPage.ended(status); });

namespace {

constexpr double shortest_sleep = 4; // ms: browsers stretch shorter timers to about this anyway

struct screen {
    bool open = false;
    int width = 0, height = 0;
    const uint8_t *pixels = nullptr; // the visual page last presented
    bool stale = false;              // presented but not yet on the canvas
    bool drawn = false;              // the canvas shows `on_canvas`
    bool look_due = false;           // an unseen run is to give the web page its turn
    double owed_ms = 0;              // the program's pauses not yet slept
    int64_t status_frame = -1;       // the frame the status line names
    viewer::lab_view lab_shown = viewer::lab_view::off; // the lab readout's view on the web page
    uint8_t on_canvas[canvas::max_width * canvas::max_height]; // its colour numbers, as put
    uint32_t rgba[canvas::max_width * canvas::max_height];
};

screen g;

uint32_t rgba_of(uint32_t rgb) // bytes R, G, B, A in memory order
{
    return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

// Puts on the canvas what changed of the visual page presented: the rectangle around the
// pixels that differ from the ones on the canvas, or nothing when none do.
void put_changes()
{
    const int w = g.width;
    changes::box b{0, 0, w - 1, g.height - 1};
    if (g.drawn && !changes::changed_box(g.pixels, w, g.on_canvas, w, w, g.height, &b))
        return;
    for (int y = b.top; y <= b.bottom; ++y) {
        std::copy(g.pixels + y * w + b.left, g.pixels + y * w + b.right + 1, g.on_canvas + y * w + b.left);
        for (int x = b.left; x <= b.right; ++x)
            g.rgba[y * w + x] = rgba_of(canvas::palette[g.pixels[y * w + x] & 15]);
    }
    site_show(g.rgba, w, b.top, b.bottom - b.top + 1, b.left, b.right + 1);
    g.drawn = true;
}

// The picture with the frame count it belongs to: polls answered before the one held.
void show(int64_t frame)
{
    if (g.stale && g.pixels) {
        put_changes();
        g.stale = false;
    }
    // The viewer says when the status line is due, as it says it of the window's title, by
    // the frame it lets through next; the line names the frame on view. While paused, each
    // frame on view is told at once. The lab readout follows the status line.
    bool due = viewer::title() != nullptr;
    if (due || (viewer::paused() && frame != g.status_frame)) {
        g.status_frame = frame;
        site_status(static_cast<double>(frame), viewer::paused() ? 1 : 0, input::live().playing() ? 1 : 0,
                    pacing::speed_label(viewer::speed()).c_str(), viewer::zoom(), viewer::muted() ? 1 : 0,
                    viewer::title_note());
        web_backend::lab_show();
    } else if (viewer::lab_shown_as() != g.lab_shown) {
        web_backend::lab_show();
    }
    g.lab_shown = viewer::lab_shown_as();
    web_backend::arrows_show();
    web_backend::mark_show();
}

// Applies what the web page asked since the last look; true when anything was asked. The web page
// queues an action as its place in the list, counted from 1, plus 256 for a key's repeat,
// and its own requests past the list.
bool take_actions()
{
    constexpr int repeated = 256;
    bool any = false;
    for (int a = site_action(); a > 0; a = site_action()) {
        any = true;
        int n = a & (repeated - 1);
        if (n <= viewer::action_count) {
            viewer::action what = viewer::actions[n - 1].what;
            if (!(a & repeated) || viewer::repeats(what))
                viewer::apply(what);
        } else if (a == web_backend::request_open) {
            web_backend::open_session();
        } else if (a == web_backend::request_link) {
            web_backend::make_link();
        }
    }
    return any;
}

// While unseen: the web page's turn when the runs say it is due, its buttons and keys taken.
void look_if_due()
{
    runs::while_unseen();
    if (!g.look_due)
        return;
    g.look_due = false;
    site_turn();
    take_actions();
}

// At each keyboard poll of a run on view, before it is answered: held there while paused,
// then the picture is shown for as many refreshes as the speed gives it. A restart or a
// step back asked while held stops the run here.
void pace_poll()
{
    viewer::poll_begins();
    int64_t frame = viewer::frame();
    if (viewer::holding()) {
        show(frame);
        while (viewer::holding() && !runs::unseen()) {
            // A note on the status line goes when its time is up, paused or not: until then
            // the wait also ends at the status line's period.
            site_event(viewer::title_note()[0] ? static_cast<int>(view::title_clock::period * 1000) : 0);
            take_actions();
            show(frame);
            runs::at_poll();
        }
        if (runs::unseen()) // on to an impact: from this poll, unseen
            return;
    }
    int refreshes = viewer::release();
    if (refreshes > 0)
        show(frame);
    for (int i = 0; i < refreshes; ++i)
        web_backend::refresh();
}

} // namespace

// The zoomed view on the page pixel (x, y), as the window's is placed: its top-left page
// pixel, left in the low 16 bits and top in the high.
extern "C" EMSCRIPTEN_KEEPALIVE int web_zoom_view(double x, double y)
{
    view::zoomed z = view::zoom_view(viewer::zoom(), g.width, g.height, x, y);
    return z.left | z.top << 16;
}

// The picture on the canvas as colour indices, row by row, for the web page's PNG and GIF, and
// the 16 colours as 0xRRGGBB.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t *web_shown() { return g.on_canvas; }
extern "C" EMSCRIPTEN_KEEPALIVE const uint32_t *web_palette() { return canvas::palette; }

// The times of the web page's GIF recording, one recording at a time, as the window's: a
// picture on view (-1 while held: it is not taken), the run held or going on, the stop.
// Each gives the hundredths of the picture pending before, 0 for none.
namespace {
gif_times::pace recording;
}
extern "C" EMSCRIPTEN_KEEPALIVE void web_gif_start() { recording = {}; }
extern "C" EMSCRIPTEN_KEEPALIVE double web_gif_shown(double seconds)
{
    return recording.held() ? -1 : static_cast<double>(recording.shown(seconds));
}
extern "C" EMSCRIPTEN_KEEPALIVE void web_gif_hold(int paused, double seconds) { recording.hold(paused != 0, seconds); }
extern "C" EMSCRIPTEN_KEEPALIVE double web_gif_stop(double seconds) { return static_cast<double>(recording.stop(seconds)); }

namespace web_backend {

void refresh() { site_refresh(); }
int speed() { return viewer::speed(); }
double now_ms() { return emscripten_get_now(); }

void show_visual_page()
{
    if (!g.open || !canvas::is_open())
        return;
    g.pixels = canvas::page(canvas::visual_page());
    g.stale = true;
}

void look_at_events() { g.look_due = true; }

} // namespace web_backend

namespace platform {

bool open_screen(int width, int height)
{
    // A run after a restart or a step back finds the screen of the one before.
    if (g.open && width == g.width && height == g.height)
        return true;
    if (g.open || width <= 0 || height <= 0 || width > canvas::max_width || height > canvas::max_height)
        return false;
    if (!site_open(width, height))
        return false;
    g.open = true;
    g.width = width;
    g.height = height;
    g.pixels = nullptr;
    g.stale = false;
    g.drawn = false; // a canvas of a new size is blank
    viewer::backend hooks{};
    hooks.release_mouse = web_backend::mouse_release; // the web page's script does the rest
    hooks.save_session = web_backend::save_session;
    hooks.save_data = web_backend::save_data;
    hooks.restart = runs::restart;
    hooks.step_back = runs::step_back;
    hooks.next_impact = runs::next_impact;
    viewer::start(web_backend::program(), hooks);
    web_backend::mouse_start(width, height);
    return true;
}

void close_screen()
{
    if (!g.open)
        return;
    show(viewer::frame());
    web_backend::mouse_stop();
    g.open = false;
    site_ended(0);
}

void present(const uint8_t *pixels, int width, int height)
{
    if (!g.open || width != g.width || height != g.height)
        return;
    if (runs::unseen())
        return;
    g.pixels = pixels;
    g.stale = true;
}

void fail(int status)
{
    site_ended(status);
    emscripten_force_exit(status);
}

// Keys pressed while the viewer holds or paces the program here join when the poll
// returns, to be answered at the next poll, as the window's do.
int key_waiting()
{
    // The reading of the picture that this poll holds, numbered as the status line numbers it.
    web_backend::lab_sample(input::live().polls());
    web_backend::arrows_sample();
    if (runs::unseen())
        look_if_due();
    else
        take_actions();
    runs::at_poll();
    if (!runs::unseen()) {
        pace_poll();
        web_backend::mouse_poll();
    }
    return input::live().poll() ? 1 : 0;
}

// Waiting for a key is no poll: keys join only at polls, and every program polls before it reads.
int read_key()
{
    return key_wait::wait([] {
        web_backend::refresh();
        take_actions();
    });
}

// Pauses are summed and slept once they are long enough for a timer; a timer that
// sleeps late is not made up for by sleeping less later.
void pause(unsigned ms)
{
    if (runs::unseen())
        return;
    g.owed_ms += viewer::pause_ms(ms);
    if (g.owed_ms < shortest_sleep)
        return;
    double start = emscripten_get_now();
    emscripten_sleep(static_cast<unsigned>(g.owed_ms));
    g.owed_ms = std::max(0.0, g.owed_ms - (emscripten_get_now() - start));
}

uint32_t clock_seconds() { return input::live().time(); }

} // namespace platform
