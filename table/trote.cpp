// SPDX-License-Identifier: MIT
// The orbit camera: angles, target and distance turned into eye, dir and vert.
#include "table/trote.h"

#include <cmath>

namespace table3d {

namespace {

constexpr double quarter_turn = 1.5707963267948966;

} // namespace

void trote::set(float new_yaw, float new_pitch, float tx, float ty, float tz, float new_distance)
{
    yaw = new_yaw;
    pitch = new_pitch;
    target = bod{tx, ty, tz};
    distance = new_distance;
    aktual();
}

void trote::rotate(float angle) { yaw = static_cast<double>(yaw) + angle; }

void trote::look(float angle) { pitch = static_cast<double>(pitch) + angle; }

void trote::aktual()
{
    const double y = yaw, p = pitch;
    eye.x = std::cos(y) * std::cos(p) * distance + target.x;
    eye.y = std::sin(y) * std::cos(p) * distance + target.y;
    eye.z = std::sin(p) * distance + target.z;
    dir.x = static_cast<double>(target.x) - eye.x;
    dir.y = static_cast<double>(target.y) - eye.y;
    dir.z = static_cast<double>(target.z) - eye.z;
    // The direction towards the eye raised by a further quarter turn: always across dir,
    // and continuous when the pitch runs over the top of the target.
    vert.x = std::cos(y) * std::cos(p + quarter_turn);
    vert.y = std::sin(y) * std::cos(p + quarter_turn);
    vert.z = std::sin(p + quarter_turn);
}

} // namespace table3d
