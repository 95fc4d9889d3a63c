// SPDX-License-Identifier: MIT
#include "device/common/view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "device/common/pacing.h"

namespace view {

namespace {

// Appends text at *used of out, cut to what fits; a cut never splits a UTF-8 character.
void append(char *out, int size, int *used, const char *text)
{
    // snprintf returns the length the whole text needs, not what it wrote, so an n that reaches
    // the room left means the text was cut. A negative n, its sign of failure, leaves *used where
    // it was.
    int n = std::snprintf(out + *used, static_cast<size_t>(size - *used), "%s", text);
    if (n < size - *used) {
        *used += std::max(n, 0);
        return;
    }
    // The terminator stands at size - 1, so the text kept ends just before it. The walk back
    // passes continuation bytes (10xxxxxx) to reach the byte that leads the last character.
    int end = size - 1;
    int start = end;
    while (start > *used && (static_cast<unsigned char>(out[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start > *used) { // out[start - 1] leads the last character: keep it only if it is whole
        unsigned char lead = static_cast<unsigned char>(out[start - 1]);
        int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A dash of three bytes (E2 80 94) with room for two: the lead asks for 3, only 2 are
        // there, so the text ends before the dash.
        if (end - (start - 1) < length)
            end = start - 1;
    }
    out[end] = '\0';
    *used = size - 1; // cut: nothing more goes after it
}

// Everything but the frame count of a running program.
bool same_but_running_frame(const view_state &a, const view_state &b)
{
    // Compared as whole copies, so a field added to view_state counts as a change without being
    // named here. While paused the frame stays in the comparison, and a single step shows at once.
    view_state x = a, y = b;
    if (!a.paused && !b.paused)
        x.frame = y.frame = 0;
    return x == y;
}

} // namespace

void title_text(char *out, int size, const char *program, const view_state &state, const char *note)
{
    if (size <= 0)
        return;
    out[0] = '\0';
    int used = 0;
    // The longest part, the frame with a 20-character number, takes 44 bytes and its terminator,
    // so only append ever cuts the title.
    char part[64];
    append(out, size, &used, program);
    std::snprintf(part, sizeof part, " \u2014 frame %lld \u2014 F1: keys", static_cast<long long>(state.frame));
    append(out, size, &used, part);
    if (state.paused)
        append(out, size, &used, " \u2014 paused");
    if (state.replay_to >= 0) {
        std::snprintf(part, sizeof part, " \u2014 replay to frame %lld", static_cast<long long>(state.replay_to));
        append(out, size, &used, part);
    }
    if (state.speed != 0) {
        append(out, size, &used, " \u2014 ");
        append(out, size, &used, pacing::speed_label(state.speed).c_str());
    }
    if (state.zoom != 1) {
        std::snprintf(part, sizeof part, " \u2014 zoom %dx", state.zoom);
        append(out, size, &used, part);
    }
    if (state.recording)
        append(out, size, &used, " \u2014 recording");
    if (state.muted)
        append(out, size, &used, " \u2014 muted");
    if (note && *note) {
        append(out, size, &used, " \u2014 ");
        append(out, size, &used, note);
    }
}

void title_clock::note(const char *text, double now)
{
    std::snprintf(note_, sizeof note_, "%s", text);
    note_until_ = now + note_seconds;
    // The view_state knows nothing of notes: without this flag a note made while paused would not
    // reach the title.
    note_changed_ = true;
}

const char *title_clock::update(const char *program, const view_state &state, double now)
{
    if (note_[0] && now >= note_until_) {
        note_[0] = '\0';
        note_changed_ = true;
    }
    // Until the first title last_ holds only defaults, hence set_. At 60 frames a second the last
    // condition sets the title about every 15 frames.
    bool due = !set_ || note_changed_ || !same_but_running_frame(state, last_) ||
               (state.frame != last_.frame && now - set_at_ >= period);
    if (!due)
        return nullptr;
    title_text(text_, sizeof text_, program, state, note_);
    set_ = true;
    note_changed_ = false;
    last_ = state;
    set_at_ = now;
    // The pointer is to the clock's own buffer, which the next title overwrites.
    return text_;
}

int zoom_in(int zoom) { return std::min(std::max(zoom, 1) * 2, largest_zoom); }

int zoom_out(int zoom) { return std::max(zoom / 2, 1); }

namespace {

// The first page pixel of the part shown along one axis, centred on at.
int first_shown(int size, int zoom, double at)
{
    // For 640 pixels at zoom 4 the part is 160 wide: centred on 600 it would begin at 520 and is
    // held to 480, centred on 10 it would begin at -70 and is held to 0.
    double part = static_cast<double>(size) / zoom;
    double first = std::floor(at - part / 2);
    double last_first = std::floor(size - part);
    return static_cast<int>(std::clamp(first, 0.0, std::max(last_first, 0.0)));
}

} // namespace

zoomed zoom_view(int zoom, int width, int height, double x, double y)
{
    zoom = std::clamp(zoom, 1, largest_zoom);
    if (zoom == 1)
        return zoomed{};
    return zoomed{zoom, first_shown(width, zoom, x), first_shown(height, zoom, y)};
}

int shown_pixel(int first, int size, int zoom, int at, int box)
{
    // (at + 1/2) * size / (zoom * box), doubled to stay in integers. With size and box 640 at zoom
    // 2, positions 0 and 1 give step 0, position 2 gives step 1.
    int64_t step = (2 * static_cast<int64_t>(at) + 1) * size / (2 * static_cast<int64_t>(zoom) * std::max(box, 1));
    return std::clamp(first + static_cast<int>(step), 0, size - 1);
}

extent first_window(int width, int height, int desk_w, int desk_h)
{
    if (width <= 0 || height <= 0 || desk_w <= 0 || desk_h <= 0)
        return extent{std::max(width, 1), std::max(height, 1)};
    // 640 x 480 on 1920 x 1080: min(3, 2) = 2, and 960 is at least half of 1080, so 1280 x 960. A
    // page larger than the desktop gives factor 0 and is shrunk below.
    int factor = std::min(desk_w / width, desk_h / height);
    if (factor >= 1 && static_cast<int64_t>(2) * factor * height >= desk_h)
        return extent{width * factor, height * factor};
    // the shape's largest size, rounded to the nearest pixel of its height
    int64_t w = desk_w, h = desk_h;
    // Compares desk_w / desk_h with width / height without dividing: here the width is the limit.
    // 640 x 480 on 800 x 1280 gives 800 x 600.
    if (w * height <= h * width)
        return extent{desk_w, static_cast<int>((2 * w * height + width) / (2 * width))};
    return extent{static_cast<int>((2 * h * width + height) / (2 * height)), desk_h};
}

} // namespace view
