// SPDX-License-Identifier: MIT
// The projection: a viewing basis from dir and vert, then each point solved in it by
// Cramer's rule, directly or along the ray from the centre of projection.
#include "table/prumet.h"

#include <cmath>
#include <limits>

#include "core/screen_int.h"

namespace table3d {

namespace {

static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<float>::is_iec559,
              "the degenerate projections rely on IEEE infinities and NaN");

// The determinant of the matrix with columns a, b, c, by the rule of Sarrus.
double det(const vektor &a, const vektor &b, const vektor &c)
{
    return static_cast<double>(a.x) * b.y * c.z + static_cast<double>(b.x) * c.y * a.z +
           static_cast<double>(c.x) * a.y * b.z - static_cast<double>(c.x) * b.y * a.z -
           static_cast<double>(a.x) * c.y * b.z - static_cast<double>(b.x) * a.y * c.z;
}

// a / b with the IEEE result also for b = 0 (an infinity, or NaN for 0 / 0), without
// dividing by zero. Points without an image thus come out infinite or NaN, and the
// conversion to picture integers turns those into 0.
double quotient(double a, double b)
{
    if (b != 0)
        return a / b;
    if (a == 0 || std::isnan(a))
        return std::numeric_limits<double>::quiet_NaN();
    return std::copysign(std::numeric_limits<double>::infinity(), a) * std::copysign(1.0, b);
}

vektor unit(const vektor &v)
{
    double length = std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                              static_cast<double>(v.z) * v.z);
    return vektor{static_cast<float>(quotient(v.x, length)), static_cast<float>(quotient(v.y, length)),
                  static_cast<float>(quotient(v.z, length))};
}

vektor difference(const bod &a, const bod &b)
{
    return vektor{static_cast<float>(static_cast<double>(a.x) - b.x),
                  static_cast<float>(static_cast<double>(a.y) - b.y),
                  static_cast<float>(static_cast<double>(a.z) - b.z)};
}

obod picture(float h, float v, float depth) { return obod{screen_int(h), screen_int(v), screen_int(depth)}; }

} // namespace

void prumet(bod *pts, obod *out, bod eye, vektor dir, vektor vert, float focal, int16_t from, int16_t to)
{
    const vektor d = unit(dir);
    const vektor v = unit(vert);
    const vektor h{static_cast<float>(static_cast<double>(d.y) * v.z - static_cast<double>(d.z) * v.y),
                   static_cast<float>(static_cast<double>(d.z) * v.x - static_cast<double>(d.x) * v.z),
                   static_cast<float>(static_cast<double>(d.x) * v.y - static_cast<double>(d.y) * v.x)};
    float k;

    if (focal == 0) {
        k = quotient(1.0, det(d, v, h));
        for (int16_t i = from; i < to; ++i) {
            const vektor p = difference(pts[i], eye);
            float depth = det(p, v, h) * k;
            float across = det(d, v, p) * k;
            float down = det(d, p, h) * k;
            out[i] = picture(across, down, depth);
        }
        return;
    }

    const bod centre{static_cast<float>(eye.x - static_cast<double>(focal) * d.x),
                     static_cast<float>(eye.y - static_cast<double>(focal) * d.y),
                     static_cast<float>(eye.z - static_cast<double>(focal) * d.z)};
    for (int16_t i = from; i < to; ++i) {
        const vektor q = difference(pts[i], centre);
        const vektor p = difference(pts[i], eye);
        k = quotient(1.0, det(d, v, h));
        float depth = det(p, v, h) * k;
        // A point on the plane through the centre parallel to the picture plane has no
        // image: m is infinite there and the point lands on the picture centre.
        float m = quotient(1.0, det(q, v, h));
        float across = det(q, v, p) * m;
        float down = det(q, p, h) * m;
        out[i] = picture(across, down, depth);
    }
}

} // namespace table3d
