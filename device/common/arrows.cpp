// SPDX-License-Identifier: MIT
// The path and the trails are rings of span frames in fixed arrays, so that a frame taken
// allocates nothing; the points are kept in table units and shown through the camera as it
// stands, so that a turned camera shows the same path where it lies on the table.
#include "device/common/arrows.h"

#include <algorithm>
#include <cmath>

namespace arrows {

namespace {

struct triple {
    double x, y, z;
};

double det(const triple &a, const triple &b, const triple &c)
{
    return a.x * b.y * c.z + b.x * c.y * a.z + c.x * a.y * b.z - c.x * b.y * a.z - a.x * c.y * b.z - b.x * a.y * c.z;
}

triple unit(const vektor &v)
{
    double x = v.x, y = v.y, z = v.z;
    double length = std::sqrt(x * x + y * y + z * z);
    return triple{x / length, y / length, z / length};
}

} // namespace

shown next(shown now)
{
    switch (now) {
    case shown::off: return shown::arrows;
    case shown::arrows: return shown::trails;
    case shown::trails: break;
    }
    return shown::off;
}

// table3d's projection (table/prumet.cpp) in double: a basis of the viewing vector d, the
// picture-down vector v and h = d x v, then the point solved in it by Cramer's rule along
// the ray from the centre of projection, focal units behind the eye; parallel where focal is 0.
bool project(const lab::camera_state &camera, double x, double y, double z, point *out)
{
    const triple d = unit(camera.dir), v = unit(camera.vert);
    const triple h{d.y * v.z - d.z * v.y, d.z * v.x - d.x * v.z, d.x * v.y - d.y * v.x};
    const triple p{x - camera.eye.x, y - camera.eye.y, z - camera.eye.z};
    double across, down;
    if (camera.focal == 0) {
        double k = det(d, v, h);
        if (!(k != 0))
            return false;
        across = det(d, v, p) / k;
        down = det(d, p, h) / k;
    } else {
        const double f = camera.focal;
        const triple c{camera.eye.x - f * d.x, camera.eye.y - f * d.y, camera.eye.z - f * d.z};
        const triple q{x - c.x, y - c.y, z - c.z};
        double m = det(q, v, h);
        if (!(m > 0))
            return false;
        across = det(q, v, p) / m;
        down = det(q, p, h) / m;
    }
    if (!std::isfinite(across) || !std::isfinite(down))
        return false;
    *out = point{across + camera.centre_x, down + camera.centre_y};
    return true;
}

double scale_for(double *speeds, int n)
{
    if (n <= 0)
        return 0;
    // Some tens of speeds at most: sorted in place by insertion, which keeps the page's code small.
    auto median = [](double *first, int count) {
        for (int i = 1; i < count; ++i)
            for (int j = i; j > 0 && first[j - 1] > first[j]; --j)
                std::swap(first[j - 1], first[j]);
        return count % 2 ? first[count / 2] : (first[count / 2 - 1] + first[count / 2]) / 2;
    };
    double m = median(speeds, n);
    if (m == 0) {
        // Sorted by now: the moving ones follow those at rest.
        int still = 0;
        while (still < n && speeds[still] == 0)
            ++still;
        if (still == n)
            return 0;
        m = median(speeds + still, n - still);
    }
    return median_length / m;
}

void model::clear()
{
    frame_ = -1;
    balls_ = 0;
    next_ = filled_ = 0;
    for (ring_at &r : ring_)
        r = ring_at{};
    next_ring_ = 0;
}

bool model::show(const spot &s, point *out) const
{
    if (has_camera_)
        return project(camera_, s.x, s.y, s.z, out);
    *out = point{s.x, s.y};
    return true;
}

void model::take(int64_t frame, const lab::ball_state *balls, int n, const lab::camera_state *camera)
{
    n = std::clamp(n, 0, most_balls);
    if (frame != frame_ + 1 || n != balls_)
        clear();
    frame_ = frame;
    balls_ = n;
    has_camera_ = camera != nullptr;
    if (camera)
        camera_ = *camera;
    for (ring_at &r : ring_)
        if (r.born == -1)
            r.born = frame;

    double mass = 0, mx = 0, my = 0, mz = 0;
    double speeds[most_balls];
    int moving = 0;
    for (int i = 0; i < n; ++i) {
        const lab::ball_state &b = balls[i];
        const spot at{b.pos.x, b.pos.y, b.pos.z};
        trail_[next_][i] = at;
        mass += b.m;
        mx += static_cast<double>(b.m) * b.pos.x;
        my += static_cast<double>(b.m) * b.pos.y;
        mz += static_cast<double>(b.m) * b.pos.z;
        point tip{};
        // The picture's velocity: where the ball's centre would be a frame on, seen now.
        drawn_[i] = show(at, &from_[i]) &&
                    show(spot{at.x + static_cast<double>(b.vel.x), at.y + static_cast<double>(b.vel.y),
                              at.z + static_cast<double>(b.vel.z)},
                         &tip);
        tip_[i] = point{tip.x - from_[i].x, tip.y - from_[i].y};
        if (drawn_[i])
            speeds[moving++] = std::sqrt(tip_[i].x * tip_[i].x + tip_[i].y * tip_[i].y);
    }
    scale_ = scale_for(speeds, moving);
    for (int i = 0; i < n; ++i)
        tip_[i] = point{from_[i].x + scale_ * tip_[i].x, from_[i].y + scale_ * tip_[i].y};
    centre_[next_] = mass > 0 ? spot{mx / mass, my / mass, mz / mass} : spot{0, 0, 0};
    next_ = (next_ + 1) % span;
    filled_ = std::min(filled_ + 1, span);
    if (!(mass > 0))
        filled_ = 0;
}

void model::impact(const lab::ball_state &a, const lab::ball_state &b)
{
    double dx = static_cast<double>(b.pos.x) - a.pos.x, dy = static_cast<double>(b.pos.y) - a.pos.y,
           dz = static_cast<double>(b.pos.z) - a.pos.z;
    double d = std::sqrt(dx * dx + dy * dy + dz * dz), r = a.r;
    double k = d > 0 ? r / d : 0;
    ring_[next_ring_] = ring_at{spot{a.pos.x + k * dx, a.pos.y + k * dy, a.pos.z + k * dz}, -1};
    next_ring_ = (next_ring_ + 1) % most_rings;
}

bool model::arrow(int i, point *from, point *to) const
{
    if (i < 0 || i >= balls_ || !drawn_[i])
        return false;
    *from = from_[i];
    *to = tip_[i];
    return true;
}

bool model::path(int k, point *at) const
{
    if (k < 0 || k >= filled_)
        return false;
    return show(centre_[slot(k)], at);
}

bool model::trail(int ball, int k, point *at) const
{
    if (ball < 0 || ball >= balls_ || k < 0 || k >= filled_)
        return false;
    return show(trail_[slot(k)][ball], at);
}

int model::rings() const
{
    int up = 0;
    for (const ring_at &r : ring_)
        up += live(r) ? 1 : 0;
    return up;
}

bool model::ring(int k, point *at, int *left) const
{
    for (const ring_at &r : ring_) {
        if (!live(r) || k-- > 0)
            continue;
        *left = static_cast<int>(r.born + ring_frames - frame_);
        return show(r.at, at);
    }
    return false;
}

} // namespace arrows
