// SPDX-License-Identifier: MIT
// Arrows over the picture, the model with nothing of a backend in it: each watched ball's
// velocity as an arrow from its centre, scaled so that the median speed of the frame is 40
// picture pixels long; the balls' centre of mass, weighted by mass, with its path over the
// last three seconds; each ball's trail over the same span; and a ring for a second at each
// impact's point of contact, on the line of centres at the first ball's radius. Everything
// is in picture pixels: a program seen from above gives its balls' x and y, table3d's points
// go through the camera it reports to the lab, by its projection's formula in double.
#pragma once

#include <cstdint>

#include "core/lab.h"

namespace arrows {

// What the action shows, in the order its presses go round.
enum class shown { off, arrows, trails };
shown next(shown now);

constexpr double median_length = 40; // picture pixels of the median speed's arrow
constexpr int span = 180;            // frames of the path and the trails: 3 s at 60 a second
constexpr int ring_frames = 60;      // frames a ring stays: 1 s
constexpr double ring_radius = 8;    // picture pixels
constexpr int most_balls = 64;       // as many as the lab watches
constexpr int most_rings = 32;       // rings up at once; a newer one takes the oldest's place

struct point {
    double x, y;
};

// A table point as the camera's picture shows it; false where it has no image (on or behind
// the plane of the centre of projection).
bool project(const lab::camera_state &camera, double x, double y, double z, point *out);

// Picture pixels per unit of picture speed for the speeds[0..n), which it reorders: the
// median speed comes out median_length long. Where the median is 0 (most balls at rest) the
// median of the moving ones is taken; 0 where none moves.
double scale_for(double *speeds, int n);

class model {
public:
    // At each frame as the title numbers it: the watched balls as they stand and the camera,
    // null for a program seen from above. A frame other than the one after the last taken
    // (a jump, a step back, a new run) first clears the path, the trails and the rings; a
    // jump's unseen run up to its frame builds them again from where it starts.
    void take(int64_t frame, const lab::ball_state *balls, int n, const lab::camera_state *camera);
    // An impact of a with b as the lab hands it, both as they stand in it: its ring is born
    // with the next frame taken.
    void impact(const lab::ball_state &a, const lab::ball_state &b);
    void clear();

    // Of the frame taken last:
    int64_t frame() const { return frame_; }
    int balls() const { return balls_; }
    // Ball i's centre and its arrow's tip; false where the camera shows no image of them.
    bool arrow(int i, point *from, point *to) const;
    bool centre(point *at) const { return path(path_length() - 1, at); }
    int path_length() const { return filled_; } // frames held, the last the newest
    bool path(int k, point *at) const;          // the centre of mass k frames after the oldest held
    bool trail(int ball, int k, point *at) const;
    int rings() const;
    // Ring k of those up in this frame, and how many frames it has left (1 to ring_frames).
    bool ring(int k, point *at, int *left) const;
    double scale() const { return scale_; }

private:
    struct spot {
        double x, y, z;
    };
    struct ring_at {
        spot at{};
        int64_t born = INT64_MIN; // a free slot
    };
    bool show(const spot &s, point *out) const;
    int slot(int k) const { return (next_ - filled_ + k + span) % span; }

    int64_t frame_ = -1;
    int balls_ = 0;
    bool has_camera_ = false;
    lab::camera_state camera_{};
    spot centre_[span] = {};
    spot trail_[span][most_balls] = {};
    point tip_[most_balls] = {}, from_[most_balls] = {};
    bool drawn_[most_balls] = {};
    int next_ = 0, filled_ = 0;
    ring_at ring_[most_rings] = {}; // born -1: in the frame to come
    int next_ring_ = 0;
    bool live(const ring_at &r) const { return r.born >= 0 && frame_ >= r.born && frame_ - r.born < ring_frames; }
    double scale_ = 0;
};

} // namespace arrows
