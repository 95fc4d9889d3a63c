// SPDX-License-Identifier: MIT
// The timeline's model, with nothing of a backend in it: the frames a run has reached, the
// frames of its impacts, and where a frame lies on a bar of a given width. A frame is
// numbered as the title numbers it, by the polls answered; frame N's impacts are those the
// lab counted before poll N, in the frame whose picture the title shows as N.
#pragma once

#include <cstdint>

namespace timeline {

class model {
public:
    model() { clear(); }

    // At each keyboard poll, of a run seen or unseen: the polls answered in this run, the
    // impacts the lab has counted in it so far, and the last frame the run has reached.
    // A frame beyond those seen before that counts more impacts than the frame before it
    // gets a tick; a frame seen before (a run made again) adds none.
    void poll(int64_t frame, int64_t impacts, int64_t reached);
    // The last frame reached, as the runs say now: where it fell (the run was cut there, or
    // a new one began), the ticks past it go.
    void reach(int64_t reached);
    int64_t reached() const { return reached_; }

    // An impact in one of the frames first to last, both included. Exact up to
    // `buckets` frames reached; beyond, to a span of frames that doubles as the run grows,
    // always under 2 * reached / buckets frames.
    bool impact_between(int64_t first, int64_t last) const;
    void clear();
    // Counts every change of the ticks or of the frames reached: a drawing of the model is
    // up to date while this stays.
    uint64_t version() const { return version_; }

    static constexpr int buckets = 4096;

private:
    void tick(int64_t frame);

    // Of each span of frames, the first and the last frame of an impact in it; -1: none.
    int64_t first_[buckets], last_[buckets];
    int64_t span_ = 1;      // frames a bucket holds
    int64_t reached_ = 0;
    int64_t known_ = -1;    // the last frame whose impacts are in
    int64_t frame_ = -1;    // the frame of the last poll, and the impacts counted by then
    int64_t impacts_ = 0;
    uint64_t version_ = 0;
};

// A bar of width pixels, 0 the first, for the frames 0 to reached: the frame under pixel x
// (clamped to the bar), and the pixel of a frame. Frame 0 is at pixel 0 and the last
// reached at pixel width - 1; a bar too narrow for its frames gives each pixel the nearest.
int64_t frame_at(int x, int width, int64_t reached);
int x_of(int64_t frame, int width, int64_t reached);
// The frames whose pixel is x: first > last where the bar has more pixels than frames and
// x is between two of them.
void frames_of(int x, int width, int64_t reached, int64_t *first, int64_t *last);

} // namespace timeline
