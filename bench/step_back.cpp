// SPDX-License-Identifier: MIT
// What going back costs in the window, for scripts/bench-step-back: swarm2d's window under
// SDL's dummy video driver replays a session unseen to frame N (10,000, 100,000, 1,000,000),
// is held there, and goes back. Printed, in milliseconds: the run to N with checkpoints and
// without (the least of a few), one step back (each of five, from the key to the frame on
// view), steps back one after another as fast as they come (as a held Ctrl+Left gives them
// when the desktop repeats faster), jumps to frames drawn at random, and the checkpoints'
// count and bytes at N; then each program's checkpoints at frame 1,000,000 of a session
// with a key at frame 900.
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/reset.h"
#include "device/common/checkpoints.h"
#include "device/common/input_latch.h"
#include "device/common/runs.h"
#include "device/common/session_file.h"
#include "device/common/viewer.h"
#include "device/record/programs.h"
#include "device/sdl/sdl_backend.h"
#include "device/sdl/viewer_sdl.h"
#include "testing/sdl_backend_testing.h"

namespace swarm2d { int main(); }

namespace {

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point t)
{
    return std::chrono::duration<double, std::milli>(clock_type::now() - t).count();
}

using sdl_backend::key;

struct bench {
    int64_t depth = 0;
    bool moves = true;          // false: only the run to depth
    clock_type::time_point asked{};
    int64_t expected = 0;
    bool arrived = false;       // the frame asked is on view
    int phase = 0, done = 0;
    double run_ms = 0;
    std::vector<double> steps, jumps;
    double held_ms = 0;
    int held_steps = 60;
    int count = 0;
    size_t bytes = 0;
    std::mt19937_64 random{28};
};

bench b;

// The frame asked for went on view.
void shown()
{
    sdl_backend::show_visual_page();
    if (input::live().polls() == b.expected || b.phase == 0)
        b.arrived = true;
}

void step_back()
{
    b.expected = viewer::frame() - 1;
    b.arrived = false;
    b.asked = clock_type::now();
    key(SDLK_LEFT, KMOD_LCTRL);
}

void jump()
{
    int64_t to = static_cast<int64_t>(b.random() % static_cast<uint64_t>(b.depth));
    b.expected = to;
    b.arrived = false;
    b.asked = clock_type::now();
    runs::go_to(to);
}

void end()
{
    key(SDLK_PAUSE);
    key(SDLK_ESCAPE);
    b.phase = 9;
}

void script()
{
    if (!sdl_backend::program_held() || !b.arrived || b.phase == 9)
        return;
    switch (b.phase) {
    case 0: // held at the depth
        b.run_ms = ms_since(b.asked);
        b.count = checkpoints::count();
        b.bytes = checkpoints::bytes();
        if (!b.moves)
            return end();
        b.phase = 1;
        step_back();
        break;
    case 1:
        b.steps.push_back(ms_since(b.asked));
        if (b.steps.size() < 5) {
            step_back();
            break;
        }
        b.phase = 2;
        b.done = 0;
        b.held_ms = 0;
        step_back();
        break;
    case 2:
        b.held_ms += ms_since(b.asked);
        if (++b.done < b.held_steps) {
            step_back();
            break;
        }
        b.phase = 3;
        jump();
        break;
    case 3:
        b.jumps.push_back(ms_since(b.asked));
        if (b.jumps.size() < 10) {
            jump();
            break;
        }
        // Back at the end of the session, where the run is live again: Esc ends it.
        b.phase = 4;
        b.expected = b.depth;
        b.arrived = false;
        runs::go_to(b.depth);
        break;
    case 4: end(); break;
    default: break;
    }
}

void go(int64_t depth, bool kept, bool moves, const char *program = "swarm2d", int (*entry)() = swarm2d::main)
{
    b = bench{};
    b.depth = depth;
    b.moves = moves;
    checkpoints::set_enabled(kept);
    session_file::log run;
    run.program = program;
    run.time = 7;
    run.keys = {{900, 13}};
    run.polls = depth;
    core::reset();
    viewer_sdl::start(program, "");
    sdl_backend::set_pump_hook(script);
    b.asked = clock_type::now();
    runs::go(program, entry, &run, nullptr, runs::backend{shown, sdl_backend::pump}, depth);
    sdl_backend::set_pump_hook(nullptr);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double most(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

} // namespace

int main(int argc, char **argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    int rounds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 3); // runs to 1,000,000 with and without
    std::printf("%-10s %12s %10s %10s %12s %10s %12s %10s\n", "frames", "checkpoints", "kB", "step ms", "step max",
                "held f/s", "jump max ms", "run ms");
    for (int64_t depth : {int64_t{10000}, int64_t{100000}, int64_t{1000000}}) {
        go(depth, true, true);
        std::printf("%-10" PRId64 " %12d %10zu %10.1f %12.1f %10.0f %12.1f %10.0f\n", depth, b.count, b.bytes / 1024,
                    median(b.steps), most(b.steps), b.held_steps / (b.held_ms / 1000), most(b.jumps), b.run_ms);
        std::fflush(stdout);
    }
    std::vector<double> with, without;
    for (int i = 0; i < rounds; ++i) {
        go(1000000, true, false);
        with.push_back(b.run_ms);
        go(1000000, false, false);
        without.push_back(b.run_ms);
    }
    double a = *std::min_element(with.begin(), with.end()), z = *std::min_element(without.begin(), without.end());
    std::printf("a run to 1000000 frames: %.0f ms with checkpoints, %.0f ms without (least of %d): %+.1f %%\n", a, z,
                rounds, 100 * (a - z) / z);
    for (const record::program &p : record::programs()) {
        go(1000000, true, false, p.name, p.entry);
        std::printf("%s: %d checkpoints at frame 1000000 hold %.1f MB; the run took %.0f ms\n", p.name, b.count,
                    static_cast<double>(b.bytes) / (1 << 20), b.run_ms);
        std::fflush(stdout);
    }
    return 0;
}
