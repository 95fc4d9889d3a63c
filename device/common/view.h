// SPDX-License-Identifier: MIT
// The viewer's window as numbers, shared by the backends: the title, the zoomed part of
// the page on view, and the size of the first window.
#pragma once

#include <cstdint>

namespace view {

// What the title tells besides the program and the frame.
struct view_state {
    int64_t frame = 0; // keyboard polls answered so far
    bool paused = false;
    int speed = 0;     // as pacing.h names it
    int zoom = 1;
    bool recording = false;
    bool muted = false;
    // The frames ahead are the run's up to this one, played with their own input (a session's,
    // or after going back the run's own); -1 where the run is live. A key typed cuts them.
    int64_t replay_to = -1;
    bool operator==(const view_state &) const = default;
};

// "duo2d — frame 120 — F1: keys", then " — paused", " — replay to frame 900", " — x4", " — zoom 2x", " — recording",
// " — muted" and the note, as far as each applies; cut to fit size bytes, always terminated.
void title_text(char *out, int size, const char *program, const view_state &state, const char *note);

// When the title is to be set again: at once when anything but the running frame count
// changed, otherwise at most four times a second; a note stays for note_seconds.
class title_clock {
public:
    static constexpr double period = 0.25, note_seconds = 3;

    void note(const char *text, double now); // a file saved, or why not
    // The title to set at now, or null when the one set last stays.
    const char *update(const char *program, const view_state &state, double now);
    // The note that update() put in the title ("" for none), for a status line of its own.
    const char *shown_note() const { return note_; }

private:
    char text_[256] = {};
    char note_[160] = {};
    bool note_changed_ = false;
    double note_until_ = 0;
    bool set_ = false;
    view_state last_{};
    double set_at_ = 0;
};

// Zoom factors 1, 2, 4, 8.
constexpr int largest_zoom = 8;
int zoom_in(int zoom);
int zoom_out(int zoom);

// The top-left page pixel of the part of a width x height page that a zoom shows:
// width / zoom by height / zoom pixels, centred on (x, y) in page pixels as near as the
// page's edges allow.
struct zoomed {
    int zoom = 1;
    int left = 0, top = 0;
};
zoomed zoom_view(int zoom, int width, int height, double x, double y);
// Along one axis: the page pixel shown at position at of an output box of box pixels
// showing size / zoom page pixels from first on: the one under the centre of that output
// pixel, so that a whole factor repeats every page pixel equally often.
int shown_pixel(int first, int size, int zoom, int at, int box);

// The first window for a page shown at width x height (its 4:3 shape) on a desktop of
// desk_w x desk_h: the largest whole multiple that fits, or where that is under half the
// desktop's height, the largest size of that shape that fits.
struct extent {
    int w, h;
};
extent first_window(int width, int height, int desk_w, int desk_h);

} // namespace view
