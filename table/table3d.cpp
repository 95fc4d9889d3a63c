// table3d: nine balls on a cushioned table under gravity, seen through a camera the mouse turns.
// Keys: space charges and fires the cue ball, a follows it, Enter re-racks, Esc quits.
#include <cmath>
#include <cstdint>

#include "core/device.h"
#include "core/koule.h"
#include "core/lab.h"
#include "core/screen_int.h"
#include "table/mouse.h"
#include "table/physics.h"
#include "table/prumet.h"
#include "table/trote.h"

namespace table3d {

constexpr int balls = 9;
constexpr float ball_radius = 20;
constexpr int8_t cue_color = 15, red_color = 12, cyan_color = 11, table_color = 2;
constexpr float start_pitch = 3.1415927f; // level with the target, on its -x side, picture up = world up
constexpr float camera_distance = 300;
constexpr double turn_per_count = 0.005;
constexpr double power_step = 0.001;
constexpr int16_t centre_x = 319, centre_y = 174;
constexpr double centre_xf = centre_x + 0.5, centre_yf = centre_y + 0.5;
constexpr float table_x = 400, table_y = 300, outline_z = -10;
constexpr int16_t start_height = 200, rerack_height = 2000;

constexpr uint8_t key_esc = 27, key_enter = 13, key_space = 32, key_follow = 97;

// What the lab readout's figures include that a reader would not expect. An impact damps
// both speeds by 0.9 before an elastic exchange. A ball at rest never reads 0: the floor
// puts a sunken ball back just above the height where gravity stops and turns its fall up
// at 0.4 of its speed, then gravity takes 0.005 for each of the seven other balls left in
// that pass, so it sinks again at 0.4 * 0.025 - 7 * 0.005 = -0.025 a frame, rolling friction
// leaves that alone, and it is below the floor again in the fifth frame. A still rack keeps
// that small kinetic energy and downward momentum.
constexpr const char *lab_note = "an impact is elastic, at 0.9 of the balls' speeds:\n"
                                 "it keeps 0.81 of the pair's energy, 0.9 of momentum\n"
                                 "at rest a ball sinks 0.025 a frame, lifted each 5th";

// Scatters the balls at rest over the table, up to height above the floor.
static void rack(koule *ball, int16_t height)
{
    for (int i = 0; i < balls; ++i) {
        ball[i].pos.x = dev::random(800) - 400;
        ball[i].pos.y = dev::random(600) - 300;
        ball[i].pos.z = dev::random(height);
        ball[i].vel = vektor{0, 0, 0};
        ball[i].r = ball_radius;
        ball[i].m = ball_radius;
    }
}

// The picture point of a table point seen through the camera.
static obod project(bod p, const trote &camera, float focal)
{
    obod o{};
    prumet(&p, &o, camera.eye, camera.dir, camera.vert, focal, 0, 1);
    return o;
}

// One edge of the table outline, from the first picture point to the second.
static void outline_edge(obod from, obod to)
{
    dev::line(from.x + centre_x, from.y + centre_y, to.x + centre_x, to.y + centre_y);
}

int main()
{
    // Initialization
    int16_t driver = 9, mode = 1;
    dev::initgraph(&driver, &mode, "../bgi");

    koule ball[balls];
    lab::watch watching(ball, lab_note);
    uint8_t key = 0;
    dev::randomize();
    rack(ball, start_height);
    for (int i = 0; i < balls; ++i)
        ball[i].color = i < 5 ? red_color : cyan_color;
    ball[0].color = cue_color;

    mouse mys;
    float focal = 600;
    float power = 0;
    int8_t page = 0;
    float radius;
    obod a, b;
    bod point;
    trote camera;
    lab::camera seen(camera.eye, camera.dir, camera.vert, focal, centre_xf, centre_yf);

    mys.set_off();
    camera.set(0, start_pitch, ball[0].pos.x, ball[0].pos.y, ball[0].pos.z, camera_distance);

    while (key != key_esc) {
        // Update
        physics_pass(ball, balls);

        // Draw
        dev::setactivepage(page);
        dev::cleardevice();
        for (int i = 0; i < balls; ++i) {
            ball[i].move();
            a = project(ball[i].pos, camera, focal);
            point.x = ball[i].pos.x + static_cast<double>(ball[i].r) * camera.vert.x;
            point.y = ball[i].pos.y + static_cast<double>(ball[i].r) * camera.vert.y;
            point.z = ball[i].pos.z + static_cast<double>(ball[i].r) * camera.vert.z;
            b = project(point, camera, focal);
            // The picture distance of the two centres, in integers that cannot overflow.
            int64_t dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
            radius = std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz));
            dev::setcolor(ball[i].color);
            dev::circle(screen_int(a.x + centre_xf), screen_int(a.y + centre_yf), screen_int(radius));
        }

        // The table outline, 10 below the floor, corners projected in turn into a and b.
        dev::setcolor(table_color);
        a = project(bod{-table_x, -table_y, outline_z}, camera, focal);
        b = project(bod{table_x, -table_y, outline_z}, camera, focal);
        outline_edge(a, b);
        a = project(bod{table_x, table_y, outline_z}, camera, focal);
        outline_edge(a, b);
        b = project(bod{-table_x, table_y, outline_z}, camera, focal);
        outline_edge(a, b);
        a = project(bod{-table_x, -table_y, outline_z}, camera, focal);
        outline_edge(a, b);

        dev::setvisualpage(page);
        page = page + 1;
        if (page > 1)
            page = 0;

        // Input: the mouse turns the camera, then one key is read and acted on
        mys.move();
        camera.rotate(mys.get_relativex() * turn_per_count);
        camera.look(mys.get_relativey() * turn_per_count);

        if (dev::kbhit())
            key = dev::getch();

        // Following is the latched key itself: it lasts until another key is read.
        if (key == key_follow)
            camera.set(camera.yaw, camera.pitch, ball[0].pos.x, ball[0].pos.y, ball[0].pos.z, camera.distance);

        if (key == key_space) {
            // Nothing else runs while the bar charges; any other key is read and dropped.
            power = 0;
            int waiting;
            do {
                key = 0;
                waiting = dev::kbhit();
                if (waiting)
                    key = dev::getch();
                if (key == key_space)
                    power = power + power_step;
                dev::line(10, 10, screen_int(static_cast<double>(power) * 500 + 10), 10);
                dev::delay(80);
            } while (waiting);
            ball[0].vel.x = static_cast<double>(camera.dir.x) * power;
            ball[0].vel.y = static_cast<double>(camera.dir.y) * power;
            ball[0].vel.z = static_cast<double>(camera.dir.z) * power;
            key = 0;
        }

        if (key == key_enter) {
            key = 0;
            dev::cleardevice();
            rack(ball, rerack_height);
        }

        camera.aktual();
        dev::delay(10);
    }

    // De-Initialization
    dev::closegraph();
    return 0;
}

} // namespace table3d
