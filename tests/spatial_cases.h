// duo3d, swarm3d, crowd3d as the spatial tests reach them: each one's contact test and
// impact, with what sets the three apart.
#pragma once

#include <functional>

#include "core/koule.h"

namespace duo3d {
int inarea(spatial::koule a, spatial::koule b);
void odraz(spatial::koule *a, spatial::koule *b);
} // namespace duo3d
namespace swarm3d {
int inarea(spatial::koule *a, spatial::koule *b);
void odraz(spatial::koule *a, spatial::koule *b);
} // namespace swarm3d
namespace crowd3d {
int inarea(spatial::koule *a, spatial::koule *b);
void odraz(spatial::koule *a, spatial::koule *b);
} // namespace crowd3d

namespace spatial_cases {

using spatial::koule;

// Each variant's contact test is called with pointers, as swarm3d and crowd3d take them.
struct variant {
    const char *name;
    std::function<int(koule *, koule *)> inarea;
    std::function<void(koule *, koule *)> odraz;
    bool half_shell; // inner limit R / 2 instead of R - 1
    double damping;  // the factor as the variant holds it
};

inline const variant variants[] = {
    {"duo3d", [](koule *a, koule *b) { return duo3d::inarea(*a, *b); }, duo3d::odraz, false, 0.8},
    {"swarm3d", swarm3d::inarea, swarm3d::odraz, false, 0.8},
    {"crowd3d", crowd3d::inarea, crowd3d::odraz, true, static_cast<double>(0.8f)},
};

inline koule make(bod p, vektor v, float m, float r = 13.0f) { return koule(p, v, m, r); }

} // namespace spatial_cases
