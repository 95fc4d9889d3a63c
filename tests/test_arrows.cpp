// SPDX-License-Identifier: MIT
// The arrows' model: the median speed's arrow is 40 picture pixels long, the centre of mass
// is weighted by mass and its path keeps the last span frames until a jump, a ring lasts
// ring_frames frames at the point of contact, and table3d's points land where its own
// projection draws them through the camera it reports to the lab.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/lab.h"
#include "device/common/arrows.h"
#include "table/prumet.h"
#include "table/trote.h"

namespace {

lab::ball_state ball_at(float x, float y, float vx, float vy, float m = 1, float r = 10)
{
    return lab::ball_state{m, r, bod{x, y, 0}, vektor{vx, vy, 0}};
}

double length_of(const arrows::model &m, int i)
{
    arrows::point from{}, to{};
    if (!m.arrow(i, &from, &to))
        return -1;
    return std::hypot(to.x - from.x, to.y - from.y);
}

TEST(Arrows, TheMedianSpeedIs40PixelsLong)
{
    struct row {
        const char *what;
        std::vector<float> speeds; // along x, then the same along y for the next ball
        std::vector<double> lengths;
    } rows[] = {
        {"odd count: the middle speed", {1, 2, 5}, {20, 40, 100}},
        {"even count: between the two middle ones", {1, 3, 1, 3}, {20, 60, 20, 60}},
        {"most at rest: the median of the moving ones", {0, 0, 0, 0, 4, 8, 12}, {0, 0, 0, 0, 20, 40, 60}},
        {"none moves: no arrows", {0, 0}, {0, 0}},
    };
    auto m = std::make_unique<arrows::model>();
    for (const row &r : rows) {
        std::vector<lab::ball_state> balls;
        for (size_t i = 0; i < r.speeds.size(); ++i)
            balls.push_back(i % 2 ? ball_at(100, 50, 0, r.speeds[i]) : ball_at(50, 100, r.speeds[i], 0));
        m->take(0, balls.data(), static_cast<int>(balls.size()), nullptr);
        for (size_t i = 0; i < r.lengths.size(); ++i)
            EXPECT_NEAR(length_of(*m, static_cast<int>(i)), r.lengths[i], 1e-9) << r.what << ", ball " << i;
        arrows::point from{}, to{};
        ASSERT_TRUE(m->arrow(0, &from, &to)) << r.what;
        EXPECT_EQ(from.x, 50) << "the arrow starts at the centre: " << r.what;
        EXPECT_EQ(from.y, 100) << r.what;
    }
}

TEST(Arrows, TheCentreOfMassAndItsPathUntilAJump)
{
    auto m = std::make_unique<arrows::model>();
    arrows::point at{};
    for (int f = 0; f < arrows::span + 20; ++f) {
        // Masses 1 and 3: the centre is three quarters of the way to the heavier ball.
        lab::ball_state balls[] = {ball_at(f, 0, 1, 0, 1), ball_at(f + 4.0f, 8, 1, 0, 3)};
        m->take(f, balls, 2, nullptr);
        ASSERT_TRUE(m->centre(&at));
        ASSERT_EQ(at.x, f + 3.0) << "frame " << f;
        ASSERT_EQ(at.y, 6.0) << "frame " << f;
    }
    EXPECT_EQ(m->path_length(), arrows::span) << "the path holds the last span frames";
    ASSERT_TRUE(m->path(0, &at));
    EXPECT_EQ(at.x, 20 + 3.0) << "the oldest of them, frame 20's";
    ASSERT_TRUE(m->trail(1, 0, &at));
    EXPECT_EQ(at.x, 20 + 4.0) << "each ball's trail over the same frames";

    // A step back, or a jump on, to a frame not next: only that frame's.
    for (int64_t jump : {int64_t{150}, int64_t{400}}) {
        lab::ball_state balls[] = {ball_at(0, 0, 1, 0), ball_at(4, 0, 1, 0)};
        m->take(jump, balls, 2, nullptr);
        EXPECT_EQ(m->path_length(), 1) << "after a jump to " << jump;
        m->take(jump + 1, balls, 2, nullptr);
        EXPECT_EQ(m->path_length(), 2) << "the path grows again from frame " << jump;
    }
}

TEST(Arrows, ARingAtThePointOfContactForASecond)
{
    auto m = std::make_unique<arrows::model>();
    lab::ball_state a = ball_at(100, 100, 1, 0, 1, 10), b = ball_at(103, 104, -1, 0, 1, 15);
    lab::ball_state balls[] = {a, b};
    m->take(0, balls, 2, nullptr);
    m->impact(a, b);
    EXPECT_EQ(m->rings(), 0) << "born with the next frame";
    for (int f = 1; f <= arrows::ring_frames + 1; ++f) {
        m->take(f, balls, 2, nullptr);
        arrows::point at{};
        int left = 0;
        if (f <= arrows::ring_frames) {
            ASSERT_EQ(m->rings(), 1) << "frame " << f;
            ASSERT_TRUE(m->ring(0, &at, &left));
            EXPECT_EQ(left, arrows::ring_frames - f + 1) << "frame " << f;
            // On the line of centres (3, 4), at the first ball's radius 10 from its centre.
            EXPECT_NEAR(at.x, 106, 1e-12);
            EXPECT_NEAR(at.y, 108, 1e-12);
        } else {
            EXPECT_EQ(m->rings(), 0) << "gone after " << arrows::ring_frames << " frames";
        }
    }
    m->impact(a, b);
    m->take(3, balls, 2, nullptr);
    EXPECT_EQ(m->rings(), 0) << "a jump clears the rings, the one to come too";
}

// table3d's camera as the program reports it to the lab, turned between frames: the model
// sees each pose, and its points are those of table3d's own projection (which truncates
// each coordinate) within that truncation.
TEST(Arrows, Table3dProjectsThroughItsReportedCamera)
{
    table3d::trote camera;
    float focal = 600;
    camera.set(0, 3.1415927f, 10, -20, 30, 300);
    constexpr double centre_x = 319.5, centre_y = 174.5;
    lab::camera seen(camera.eye, camera.dir, camera.vert, focal, centre_x, centre_y);
    const bod points[] = {{10, -20, 30}, {-400, -300, -10}, {400, 300, -10}, {120, 250, 40}, {-35.5f, 80.25f, 2}};
    for (float yaw : {0.0f, 0.7f, -2.1f}) {
        camera.rotate(yaw);
        camera.look(0.3f);
        camera.aktual();
        for (float f : {600.0f, 0.0f}) {
            focal = f;
            lab::camera_state now{};
            ASSERT_TRUE(lab::camera_now(&now));
            ASSERT_EQ(now.eye.x, camera.eye.x) << "the report follows the camera";
            ASSERT_EQ(now.focal, f);
            for (bod p : points) {
                table3d::obod o{};
                table3d::prumet(&p, &o, camera.eye, camera.dir, camera.vert, focal, 0, 1);
                arrows::point at{};
                ASSERT_TRUE(arrows::project(now, p.x, p.y, p.z, &at)) << p.x << " " << p.y << " " << p.z;
                EXPECT_LT(std::fabs(at.x - centre_x - o.x), 1.0) << "yaw " << yaw << " focal " << f << " x of " << p.x;
                EXPECT_LT(std::fabs(at.y - centre_y - o.y), 1.0) << "yaw " << yaw << " focal " << f << " y of " << p.y;
            }
        }
    }
    // A point behind the centre of projection has no image.
    lab::camera_state now{};
    focal = 600;
    ASSERT_TRUE(lab::camera_now(&now));
    arrows::point at{};
    EXPECT_FALSE(arrows::project(now, now.eye.x - 2.0 * now.dir.x, now.eye.y - 2.0 * now.dir.y,
                                 now.eye.z - 2.0 * now.dir.z, &at));
}

TEST(Arrows, NoCameraOnceTheReportEnds)
{
    {
        bod eye{};
        vektor dir{1, 0, 0}, vert{0, 0, -1};
        float focal = 0;
        lab::camera seen(eye, dir, vert, focal, 0, 0);
        lab::camera_state now{};
        EXPECT_TRUE(lab::camera_now(&now));
    }
    lab::camera_state now{};
    EXPECT_FALSE(lab::camera_now(&now));
}

} // namespace
