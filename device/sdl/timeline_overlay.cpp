// SPDX-License-Identifier: MIT
// The sheet is as wide as the picture and a thirty-second of its height, laid out again
// whole where the frame on view, the frames reached or the ticks have changed: some tens
// of thousands of pixels, once a frame at most. Its buffer is made when the output takes a new
// size, never while the run goes on.
#include "device/sdl/timeline_overlay.h"

#include <algorithm>
#include <vector>

#include "core/lab.h"
#include "device/common/input_latch.h"
#include "device/common/runs.h"
#include "device/common/timeline.h"
#include "device/common/viewer.h"
#include "device/sdl/compositor.h"

namespace timeline_overlay {

namespace {

constexpr int lowest = 12, highest = 32; // the sheet's height in pixels
constexpr uint32_t backdrop = 0xC0000000, behind_colour = 0xFFAAAAAA, ahead_colour = 0xFF555555,
                   tick_colour = 0xFFFF5555, mark_colour = 0xFFFFFF55; // the palette's light colours

struct state {
    timeline::model run;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;   // of the sheet
    int x = 0, y = 0;            // its place in the output
    int bar_left = 0, bar_width = 0; // the bar's pixels in the sheet
    bool up = false;             // as last given
    // What the sheet shows: the model's version (all ones: nothing laid out yet) and frame.
    uint64_t version = ~uint64_t{0};
    int64_t frame = -1;
};

state g;

void fill(int x, int y, int w, int h, uint32_t colour)
{
    for (int row = std::max(y, 0); row < std::min(y + h, g.height); ++row)
        std::fill(g.pixels.begin() + static_cast<size_t>(row) * g.width + std::clamp(x, 0, g.width),
                  g.pixels.begin() + static_cast<size_t>(row) * g.width + std::clamp(x + w, 0, g.width), colour);
}

// The bar's rows: ticks at the top, the track under them, the mark through the track.
void lay_out(int64_t frame, int64_t reached)
{
    std::fill(g.pixels.begin(), g.pixels.end(), backdrop);
    int pad = std::max(g.height / 6, 1);
    int tick_top = pad, tick_h = std::max(g.height * 2 / 5 - pad, 2);
    int track_top = tick_top + tick_h + 1, track_h = std::max(g.height - track_top - pad, 2);
    int at = g.bar_left + timeline::x_of(frame, g.bar_width, reached);
    fill(g.bar_left, track_top, at - g.bar_left + 1, track_h, behind_colour);
    fill(at + 1, track_top, g.bar_left + g.bar_width - at - 1, track_h, ahead_colour);
    for (int x = 0; x < g.bar_width; ++x) {
        int64_t first = 0, last = 0;
        timeline::frames_of(x, g.bar_width, reached, &first, &last);
        // Three pixels wide, so that a lone impact stands out.
        if (g.run.impact_between(first, last))
            fill(g.bar_left + x - 1, tick_top, 3, tick_h, tick_colour);
    }
    // Under the ticks, so that an impact at the frame on view still shows.
    fill(at - 1, track_top - 1, 3, g.height - track_top + 1, mark_colour);
}

// The sheet's size and place for an output, its buffer made anew when they change.
void place(int out_w, int out_h)
{
    SDL_Rect box = compositor::letterbox(out_w, out_h);
    int h = std::clamp(box.h / 32, lowest, highest);
    if (box.w != g.width || h != g.height) {
        g.width = box.w;
        g.height = h;
        g.pixels.assign(static_cast<size_t>(g.width) * g.height, backdrop);
        g.version = ~uint64_t{0};
    }
    g.x = box.x;
    g.y = box.y + box.h - h;
    g.bar_left = std::max(h / 2, 2);
    g.bar_width = std::max(g.width - 2 * g.bar_left, 1);
}

int64_t frame_under(int x) { return timeline::frame_at(x - g.x - g.bar_left, g.bar_width, g.run.reached()); }

void go_to(int64_t frame)
{
    runs::go_to(frame);
    viewer::key_pressed(); // the hint goes, as for a key
}

} // namespace

void poll() { g.run.poll(input::live().polls(), lab::read().impacts, runs::reached()); }

overlay::sheet sheet(int out_w, int out_h)
{
    g.up = viewer::timeline_shown() && out_w > 0 && out_h > 0;
    if (!g.up)
        return {};
    place(out_w, out_h);
    g.run.reach(runs::reached());
    // The frame on view, which stays within the bar while a jump's run has not caught up.
    int64_t frame = std::clamp<int64_t>(viewer::frame(), 0, g.run.reached());
    overlay::sheet s{g.pixels.data(), g.width, g.height, g.width};
    s.centred = false;
    s.x = g.x;
    s.y = g.y;
    if (g.version != g.run.version() || g.frame != frame) {
        lay_out(frame, g.run.reached());
        g.version = g.run.version();
        g.frame = frame;
        overlay::add_change(&s, overlay::area{0, 0, g.width - 1, g.height - 1});
    }
    return s;
}

bool press(int x, int y)
{
    if (!g.up || x < g.x || x >= g.x + g.width || y < g.y || y >= g.y + g.height)
        return false;
    go_to(frame_under(x));
    return true;
}

void drag(int x)
{
    if (g.up)
        go_to(frame_under(x));
}

bool key(const SDL_Keysym &pressed)
{
    if (!viewer::timeline_shown() || (pressed.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)))
        return false;
    if (pressed.sym != SDLK_HOME && pressed.sym != SDLK_END)
        return false;
    go_to(pressed.sym == SDLK_HOME ? 0 : runs::reached());
    return true;
}

void release()
{
    g.pixels = {};
    g.width = g.height = 0;
    g.up = false;
}

} // namespace timeline_overlay
