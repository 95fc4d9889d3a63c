// SPDX-License-Identifier: MIT
// The ball record shared by every program: a point, a vector and the ball itself.
// The planar, spatial and table programs each get the record their scenes need; the
// table's lives in table3d's namespace with the rest of that program.
#pragma once

#include <cstdint>

struct bod {
    float x, y, z;
};

struct vektor {
    float x, y, z;
};

namespace planar {

// duo2d, swarm2d: only x and y are set and moved; z is carried along untouched.
struct koule {
    bod pos;
    vektor vel;
    float m, r;

    koule();
    koule(float x, float y, float vx, float vy, float mass, float radius);
    void move();  // one frame: pos.x += vel.x, pos.y += vel.y
    void paint(); // white outline
    void erase(); // the same outline in black
};

} // namespace planar

namespace spatial {

// The programs in space (spatial/): all three components, drawn from above.
struct koule {
    bod pos;
    vektor vel;
    float m, r;

    koule();
    koule(bod p, vektor v, float mass, float radius);
    void move(); // one frame: pos += vel, in the order x, y, z
    void paint();
    void erase();
};

} // namespace spatial

namespace table3d {

// table3d: the spatial record with a colour; the program draws it in perspective itself.
struct koule {
    bod pos;
    vektor vel;
    float m, r;
    int8_t color;

    koule();
    koule(bod p, vektor v, float mass, float radius);
    void move();
};

} // namespace table3d
