// SPDX-License-Identifier: MIT
// The timeline's model: where a frame lies on the bar and which frame a pixel stands for,
// the ticks of the impacts as runs go on, are made again and are cut, and a run longer
// than the model's buckets.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "device/common/timeline.h"

namespace {

using timeline::model;

TEST(TimelineBar, EachFrameHasOnePixelAndEachPixelTheFramesNearest)
{
    static const struct {
        int width;
        int64_t reached;
    } cases[] = {{101, 1000}, {640, 37}, {1000, 999}, {1000, 1000}, {2, 5}, {7, 1}, {1, 10}, {600, 0}, {1264, 1000000}};
    for (const auto &c : cases) {
        const std::string name = std::to_string(c.width) + " pixels, " + std::to_string(c.reached) + " frames";
        EXPECT_EQ(timeline::frame_at(0, c.width, c.reached), 0) << name;
        EXPECT_EQ(timeline::frame_at(c.width - 1, c.width, c.reached), c.width > 1 ? c.reached : 0) << name;
        EXPECT_EQ(timeline::frame_at(-5, c.width, c.reached), 0) << name << ": left of the bar";
        EXPECT_EQ(timeline::frame_at(c.width + 5, c.width, c.reached), c.width > 1 ? c.reached : 0) << name;
        // The pixels' frames follow one another, from 0 to the last reached, each once.
        int64_t next = 0;
        for (int x = 0; x < c.width; ++x) {
            int64_t first = 0, last = 0;
            timeline::frames_of(x, c.width, c.reached, &first, &last);
            if (first > last)
                continue;
            ASSERT_EQ(first, next) << name << ", pixel " << x;
            for (int64_t f : {first, last})
                ASSERT_EQ(timeline::x_of(f, c.width, c.reached), x) << name << ", frame " << f;
            // A click on a pixel goes to one of its frames.
            int64_t at = timeline::frame_at(x, c.width, c.reached);
            ASSERT_TRUE(at >= first && at <= last) << name << ", pixel " << x << " goes to " << at;
            next = last + 1;
        }
        EXPECT_EQ(next, c.reached + 1) << name << ": every frame on the bar";
    }
    // Where frames are fewer than pixels, a pixel between two goes to the nearer.
    EXPECT_EQ(timeline::frame_at(3, 11, 2), 1);
    EXPECT_EQ(timeline::frame_at(2, 11, 2), 0);
    EXPECT_EQ(timeline::x_of(1, 11, 2), 5);
}

// The frames of the ticks, as impact_between finds them frame by frame up to `to`.
std::vector<int64_t> ticks(const model &m, int64_t to)
{
    std::vector<int64_t> out;
    for (int64_t f = 0; f <= to; ++f)
        if (m.impact_between(f, f))
            out.push_back(f);
    return out;
}

// A run from `from` to `to`, counting impacts from the start: its impacts at `at`.
void run(model *m, int64_t from, int64_t to, const std::vector<int64_t> &at, int64_t reached_at_least = 0)
{
    int64_t counted = 0;
    for (int64_t f : at)
        counted += f < from ? 1 : 0;
    for (int64_t f = from; f <= to; ++f) {
        for (int64_t i : at)
            counted += i == f ? 1 : 0;
        m->poll(f, counted, std::max(f, reached_at_least));
    }
}

TEST(TimelineTicks, ARunMadeAgainAddsNoneACutDropsThoseAfterItANewRunStartsBare)
{
    model m;
    run(&m, 0, 40, {0, 5, 9, 30});
    EXPECT_EQ(ticks(m, 50), (std::vector<int64_t>{0, 5, 9, 30}));
    EXPECT_EQ(m.reached(), 40);
    EXPECT_TRUE(m.impact_between(6, 9));
    EXPECT_FALSE(m.impact_between(10, 29));

    // Back to frame 20: the run again from its start, unseen, with the same impacts, then on
    // through frames it had reached.
    uint64_t before = m.version();
    run(&m, 0, 40, {0, 5, 9, 30}, 40);
    EXPECT_EQ(ticks(m, 50), (std::vector<int64_t>{0, 5, 9, 30})) << "a run made again adds no tick";
    EXPECT_EQ(m.version(), before) << "nothing changed";

    // Restored at frame 12 with the impacts counted by then, from a checkpoint: no tick for
    // the frame it starts at, though the count is ahead of the frame before it.
    m.poll(12, 3, 40);
    EXPECT_EQ(ticks(m, 50), (std::vector<int64_t>{0, 5, 9, 30}));

    // Cut at 20: the frames after it are dropped, and another impact comes at 25.
    m.reach(20);
    EXPECT_EQ(m.reached(), 20);
    EXPECT_EQ(ticks(m, 50), (std::vector<int64_t>{0, 5, 9}));
    for (int64_t f = 21; f <= 35; ++f)
        m.poll(f, f < 25 ? 3 : 4, f);
    EXPECT_EQ(ticks(m, 50), (std::vector<int64_t>{0, 5, 9, 25}));

    // A new run from its start: nothing of the last, its own impacts from frame 0 on.
    run(&m, 0, 10, {7});
    EXPECT_EQ(ticks(m, 50), (std::vector<int64_t>{7}));
    EXPECT_EQ(m.reached(), 10);
}

TEST(TimelineTicks, ALongRunKeepsItsTicksToAFewFramesAndItsCutsExactly)
{
    model m;
    const int64_t last = 1000000;
    const std::vector<int64_t> at{3, 4096, 250000, 250001, 999999};
    int64_t counted = 0;
    size_t next = 0;
    for (int64_t f = 0; f <= last; ++f) {
        if (next < at.size() && at[next] == f) {
            ++counted;
            ++next;
        }
        m.poll(f, counted, f);
    }
    // A bucket holds fewer than 2 * reached / buckets frames: under 500 here.
    for (int64_t f : at) {
        EXPECT_TRUE(m.impact_between(f, f + 500)) << f;
        EXPECT_TRUE(m.impact_between(f - 500, f)) << f;
    }
    EXPECT_FALSE(m.impact_between(5000, 249000));
    EXPECT_FALSE(m.impact_between(251000, 999000));
    // Cut just before the last impact, in its bucket: it goes, those before stay.
    m.reach(999998);
    EXPECT_FALSE(m.impact_between(999000, last));
    EXPECT_TRUE(m.impact_between(250001, 250001 + 500));
    // Cut between the two of one bucket: the first stays.
    m.reach(250000);
    EXPECT_TRUE(m.impact_between(250000, 250000));
    EXPECT_FALSE(m.impact_between(250001, last));
}

} // namespace
