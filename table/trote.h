// SPDX-License-Identifier: MIT
// The orbit camera of table3d: a viewpoint on a sphere around a target point,
// steered by two angles; yields the eye, the viewing vector and the picture-down vector.
#pragma once

#include "core/koule.h"

namespace table3d {

// No constructor: the fields are meaningful once set() has run.
struct trote {
    bod eye;       // camera position (derived)
    vektor dir;    // from eye to target, of length distance (derived)
    vektor vert;   // unit vector across dir along which picture y grows (derived)
    float yaw;     // azimuth of the eye seen from the target, from +x towards +y
    float pitch;   // elevation of the eye above the target's horizontal plane
    bod target;
    float distance;

    void set(float yaw, float pitch, float tx, float ty, float tz, float distance); // then aktual()
    void rotate(float angle); // yaw += angle; the derived fields wait for aktual()
    void look(float angle);   // pitch += angle; likewise
    void aktual();            // eye, dir and vert from the angles, target and distance
};

} // namespace table3d
