// Long runs of the swarm programs: no crash, no undefined behaviour (the sanitizer build
// runs these too) and no ball lost to NaN, with Enter pressed every few thousand frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/types.h>

#include "device/record/recorder.h"

namespace {

// Reads the trace as it is written, without keeping it: per frame the painted circles
// (setcolor 15, then circle). A ball whose position became NaN is painted at exactly
// (0, 0) in every frame until the next scatter; a live ball never rests there that long.
struct watcher {
    std::string partial;
    int painted = 0;        // paints in the current frame
    int at_origin_run[32]{}; // consecutive frames each ball was painted at (0, 0)
    int longest_run = 0;
    long frames = 0;
    long scatters = 0;
    bool white = false;

    void take(const char *line)
    {
        if (std::strncmp(line, "kbhit", 5) == 0) {
            ++frames;
            painted = 0;
        } else if (std::strcmp(line, "cleardevice") == 0) {
            ++scatters;
            std::memset(at_origin_run, 0, sizeof at_origin_run);
        } else if (std::strcmp(line, "setcolor 15") == 0) {
            white = true;
            return;
        } else if (white && std::strncmp(line, "circle ", 7) == 0 && painted < 32) {
            int x, y, r;
            if (std::sscanf(line, "circle %d %d %d", &x, &y, &r) == 3) {
                int &run = at_origin_run[painted++];
                run = (x == 0 && y == 0) ? run + 1 : 0;
                if (run > longest_run)
                    longest_run = run;
            }
        }
        white = false;
    }

    static ssize_t write(void *self, const char *data, size_t size)
    {
        auto *w = static_cast<watcher *>(self);
        w->partial.append(data, size);
        size_t start = 0, nl;
        while ((nl = w->partial.find('\n', start)) != std::string::npos) {
            w->partial[nl] = '\0';
            w->take(w->partial.c_str() + start);
            start = nl + 1;
        }
        w->partial.erase(0, start);
        return static_cast<ssize_t>(size);
    }
};

class Soak : public ::testing::TestWithParam<const char *> {};

TEST_P(Soak, HundredThousandFramesWithEnter)
{
    constexpr long frames = 100000, enter_every = 4000;
    watcher w;
    cookie_io_functions_t io{nullptr, &watcher::write, nullptr, nullptr};
    std::FILE *sink = fopencookie(&w, "w", io);
    ASSERT_NE(sink, nullptr);

    record::options o;
    o.program = GetParam();
    o.time = 0x5eed;
    o.polls = frames;
    o.trace_stream = sink;
    for (long p = enter_every; p < frames; p += enter_every)
        o.keys.push_back({p, 13});
    int status = record::run(o);
    std::fclose(sink);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(w.frames, frames);
    EXPECT_EQ(w.scatters, frames / enter_every - (frames % enter_every == 0));
    EXPECT_LT(w.longest_run, 200) << "a ball stayed at (0, 0): its position is not a number";
}

INSTANTIATE_TEST_SUITE_P(Programs, Soak, ::testing::Values("swarm2d", "duo3d", "swarm3d", "crowd3d"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
