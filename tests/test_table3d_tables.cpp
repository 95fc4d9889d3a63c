// SPDX-License-Identifier: MIT
// table3d's recorder tables against an exact model of its frame loop: the physics pass, the
// shot along the camera's view, the camera turned by the mouse and re-aimed by "a", Enter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/koule.h"
#include "device/record/recorder.h"
#include "tests/model_generator.h"
#include "tests/model_tables.h"

namespace {

// A ball as the program holds it, every field a float.
struct float_ball {
    bod pos{};
    vektor vel{};
    float m = 0, r = 0;
};

// At rest, radius and mass 20, anywhere on the table up to height above the floor.
void rack(model_generator *g, float_ball *b, int height)
{
    for (int i = 0; i < 9; ++i)
        b[i] = {{float(g->random(800) - 400), float(g->random(600) - 300), float(g->random(height))}, {0, 0, 0}, 20, 20};
}

// The orbit camera as far as a shot needs it: the view vector from the eye to the target.
struct orbit {
    float yaw, pitch, distance;
    bod target;
    vektor dir{};

    void update()
    {
        const double y = yaw, p = pitch;
        const float eye_x = std::cos(y) * std::cos(p) * distance + target.x;
        const float eye_y = std::sin(y) * std::cos(p) * distance + target.y;
        const float eye_z = std::sin(p) * distance + target.z;
        dir = {static_cast<float>(static_cast<double>(target.x) - eye_x),
               static_cast<float>(static_cast<double>(target.y) - eye_y),
               static_cast<float>(static_cast<double>(target.z) - eye_z)};
    }
};

// Contact after the next move: predicted centres closer than the sum of the radii and
// farther than half of it. The program's early exits on one component never change the
// answer (the distance is at least any of them), so the model has none.
bool touching(const float_ball &a, const float_ball &b)
{
    const float rs = static_cast<double>(a.r) + b.r;
    const float dx = static_cast<double>(a.pos.x) + a.vel.x - b.pos.x - b.vel.x;
    const float dy = static_cast<double>(a.pos.y) + a.vel.y - b.pos.y - b.vel.y;
    const float dz = static_cast<double>(a.pos.z) + a.vel.z - b.pos.z - b.vel.z;
    const float dist =
        std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy + static_cast<double>(dz) * dz);
    return dist < rs && static_cast<double>(0.5f) * rs < dist;
}

// The damped exchange along the line of the current centres. A pair on one centre has no
// such line: the program leaves it as it is, and it counts as no impact.
void strike(float_ball *a, float_ball *b, int ia, int ib, model_tables *t)
{
    const float nx = static_cast<double>(a->pos.x) - b->pos.x;
    const float ny = static_cast<double>(a->pos.y) - b->pos.y;
    const float nz = static_cast<double>(a->pos.z) - b->pos.z;
    if (nx == 0 && ny == 0 && nz == 0)
        return;
    const vektor found_a = a->vel, found_b = b->vel;
    for (float *v : {&a->vel.x, &a->vel.y, &a->vel.z, &b->vel.x, &b->vel.y, &b->vel.z})
        *v = *v * static_cast<double>(0.9f);
    const float s = 1 / ((static_cast<double>(nx) * nx + static_cast<double>(ny) * ny + static_cast<double>(nz) * nz) *
                         (static_cast<double>(a->m) + b->m));
    auto dot = [&](const vektor &v) -> float {
        return static_cast<double>(v.x) * nx + static_cast<double>(v.y) * ny + static_cast<double>(v.z) * nz;
    };
    const float pa = dot(a->vel), pb = dot(b->vel);
    const float ja = 2.0 * b->m * (static_cast<double>(pb) - pa) * s;
    const float jb = 2.0 * a->m * (static_cast<double>(pa) - pb) * s;
    a->vel = {static_cast<float>(a->vel.x + static_cast<double>(ja) * nx),
              static_cast<float>(a->vel.y + static_cast<double>(ja) * ny),
              static_cast<float>(a->vel.z + static_cast<double>(ja) * nz)};
    b->vel = {static_cast<float>(b->vel.x + static_cast<double>(jb) * nx),
              static_cast<float>(b->vel.y + static_cast<double>(jb) * ny),
              static_cast<float>(b->vel.z + static_cast<double>(jb) * nz)};
    t->impact(ia, ib, found_a, found_b, a->vel, b->vel);
}

// Gravity above the double 0.1, rolling friction on the floor, then the floor and cushions.
void settle(float_ball *b)
{
    if (static_cast<double>(b->pos.z) > 0.1) {
        b->vel.z = static_cast<double>(b->vel.z) - 0.005;
    } else {
        b->vel.x = b->vel.x * 0.999;
        b->vel.y = b->vel.y * 0.999;
    }
    if (b->pos.z < 0) {
        b->vel.z = b->vel.z * -0.4;
        b->pos.z = 0.1f;
    }
    if (b->pos.x < -400) {
        b->vel.x = b->vel.x * -0.9;
        b->pos.x = -399.9f;
    }
    if (b->pos.x > 400) {
        b->vel.x = b->vel.x * -0.9;
        b->pos.x = 399.9f;
    }
    if (b->pos.y > 300) {
        b->vel.y = b->vel.y * -0.9;
        b->pos.y = 299.9f;
    }
    if (b->pos.y < -300) {
        b->vel.y = b->vel.y * -0.9;
        b->pos.y = -299.9f;
    }
}

// The frame loop on floats, to Esc or to the poll limit; the power bar's polls are polls too.
// Motion scripted for poll P is read by the first look at the mouse after poll P - 1, which
// comes in the frame that ends at poll P or later; motion for poll 1 comes before the
// driver's reset, which clears it.
model_tables model_run(const record::options &o)
{
    model_tables t;
    model_keyboard keyboard{o.keys};
    model_generator g = model_generator::from_time(o.time);
    float_ball b[9];
    rack(&g, b, 200);
    orbit camera{0, 3.1415927f, 300, b[0].pos};
    camera.update();
    uint8_t key = 0;
    long motion_read = 1; // polls whose motion has been read
    while (key != 27) {
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) {
                if (j == i)
                    continue;
                if (touching(b[i], b[j]))
                    strike(&b[i], &b[j], i, j, &t);
                settle(&b[i]);
            }
        for (float_ball &n : b)
            n.pos = {n.pos.x + n.vel.x, n.pos.y + n.vel.y, n.pos.z + n.vel.z};

        int dx = 0, dy = 0;
        for (const record::mouse_event &m : o.mouse)
            if (!o.no_mouse && m.poll > motion_read && m.poll <= t.polls + 1) {
                dx += m.dx;
                dy += m.dy;
            }
        motion_read = t.polls + 1;
        camera.yaw = camera.yaw + static_cast<float>(dx * 0.005);
        camera.pitch = camera.pitch + static_cast<float>(dy * 0.005);

        if (t.polls == o.polls)
            return t;
        t.poll(b, 9);
        key = keyboard.kbhit(t.polls) ? keyboard.getch() : key;
        if (key == 97) {
            camera.target = b[0].pos;
            camera.update();
        }
        if (key == 32) {
            float power = 0;
            bool waiting;
            do {
                if (t.polls == o.polls)
                    return t;
                t.poll(b, 9);
                waiting = keyboard.kbhit(t.polls);
                key = waiting ? keyboard.getch() : 0;
                if (key == 32)
                    power = power + 0.001;
            } while (waiting);
            b[0].vel = {static_cast<float>(static_cast<double>(camera.dir.x) * power),
                        static_cast<float>(static_cast<double>(camera.dir.y) * power),
                        static_cast<float>(static_cast<double>(camera.dir.z) * power)};
            key = 0;
        }
        if (key == 13) {
            key = 0;
            rack(&g, b, 2000);
        }
        camera.update();
    }
    return t;
}

std::vector<record::key_event> spaces(long from, long to)
{
    std::vector<record::key_event> keys;
    for (long p = from; p <= to; ++p)
        keys.push_back({p, 32});
    return keys;
}

std::vector<record::key_event> operator+(std::vector<record::key_event> a, const std::vector<record::key_event> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(TableTables, TablesFollowTheModel)
{
    struct table_case {
        const char *what;
        record::options run;
    };
    const table_case cases[] = {
        {"tilted down and turned, a shot of 25 steps, then followed",
         {.program = "table3d",
          .keys = spaces(60, 84) + std::vector<record::key_event>{{100, 'a'}},
          .mouse = {{2, 0, -100}, {20, 60, 0}},
          .time = 2666,
          .polls = 700}},
        {"re-racked from high up, two impacts in one frame",
         {.program = "table3d", .keys = {{2, 13}}, .time = 3, .polls = 3000}},
        {"motion before the reset and in the bar, Esc in the bar, a shot aimed from the followed ball, Esc",
         {.program = "table3d",
          .keys = spaces(30, 40) + std::vector<record::key_event>{{41, 27}, {42, 'x'}, {150, 'a'}} + spaces(200, 230) +
                  std::vector<record::key_event>{{900, 27}},
          .mouse = {{1, 500, 0}, {35, -40, 25}, {60, 15, -5}, {220, 30, 0}},
          .time = 4321}},
        {"without a driver the motion is lost",
         {.program = "table3d", .keys = spaces(10, 30), .mouse = {{5, 200, 0}}, .time = 77, .no_mouse = true, .polls = 400}},
    };
    for (const table_case &c : cases) {
        model_tables model = model_run(c.run);
        expect_model_tables(c.run, model, c.what);
        EXPECT_GT(model.impact_rows(), 0) << c.what;
    }
}

} // namespace
