// Headless frame rates of the six programs, with and without the trace, and the cost
// of the device layer against a plain loop doing swarm2d's arithmetic and pixel writes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "core/canvas.h"
#include "core/device.h"
#include "core/koule.h"
#include "core/screen_int.h"
#include "device/record/recorder.h"

namespace swarm2d {
int inarea(planar::koule a, planar::koule b);
void odraz(planar::koule *a, planar::koule *b);
} // namespace swarm2d

namespace {

constexpr long frames = 20000;

// One frame is one keyboard poll in every program.
void run_program(benchmark::State &state, const char *name, bool traced)
{
    record::options o;
    o.program = name;
    o.polls = frames;
    o.time = 1234;
    std::FILE *sink = traced ? std::fopen("/dev/null", "w") : nullptr;
    o.trace_stream = sink;
    for (auto _ : state)
        benchmark::DoNotOptimize(record::run(o));
    if (sink)
        std::fclose(sink);
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations() * frames), benchmark::Counter::kIsRate);
}

void BM_Program(benchmark::State &state, const char *name) { run_program(state, name, false); }
void BM_ProgramTraced(benchmark::State &state, const char *name) { run_program(state, name, true); }

// swarm2d's frame with the outlines written straight into a page: the same scatter,
// attraction, contact tests, impacts and circle pixels, but no device calls.
uint8_t plain_page[640 * 480];

void plain_swarm2d(long n)
{
    planar::koule balls[20];
    dev::srand(1234);
    for (planar::koule &b : balls) {
        b.pos.x = dev::random(600);
        b.pos.y = dev::random(400);
        b.vel.x = static_cast<float>(dev::random(100) - 50) / static_cast<double>(200.0f);
        b.vel.y = static_cast<float>(dev::random(100) - 50) / static_cast<double>(200.0f);
        b.r = dev::random(40);
        b.m = b.r;
    }
    for (long f = 0; f < n; ++f) {
        for (int i = 0; i < 20; ++i) {
            planar::koule &b = balls[i];
            canvas::draw_circle(plain_page, 640, 480, 1.0, screen_int(b.pos.x), screen_int(b.pos.y), screen_int(b.r), 0);
            b.move();
            canvas::draw_circle(plain_page, 640, 480, 1.0, screen_int(b.pos.x), screen_int(b.pos.y), screen_int(b.r), 15);
            for (int j = 0; j < 20; ++j) {
                if (j == i)
                    continue;
                b.vel.x = (static_cast<double>(balls[j].pos.x) - b.pos.x) * 1e-06 * balls[j].m + b.vel.x;
                b.vel.y = (static_cast<double>(balls[j].pos.y) - b.pos.y) * 1e-06 * balls[j].m + b.vel.y;
                if (swarm2d::inarea(b, balls[j]))
                    swarm2d::odraz(&b, &balls[j]);
            }
        }
        benchmark::ClobberMemory();
    }
}

void BM_Swarm2dAgainstPlainLoop(benchmark::State &state)
{
    record::options o;
    o.program = "swarm2d";
    o.polls = frames;
    o.time = 1234;
    double program_s = 0, plain_s = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        record::run(o);
        auto t1 = std::chrono::steady_clock::now();
        plain_swarm2d(frames);
        auto t2 = std::chrono::steady_clock::now();
        program_s += std::chrono::duration<double>(t1 - t0).count();
        plain_s += std::chrono::duration<double>(t2 - t1).count();
    }
    double n = double(state.iterations() * frames);
    state.counters["program frames/s"] = n / program_s;
    state.counters["plain frames/s"] = n / plain_s;
    state.counters["ratio"] = plain_s / program_s; // program rate over plain rate
}

} // namespace

BENCHMARK_CAPTURE(BM_Program, duo2d, "duo2d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramTraced, duo2d, "duo2d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, swarm2d, "swarm2d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, duo3d, "duo3d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, swarm3d, "swarm3d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, crowd3d, "crowd3d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, table3d, "table3d")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Swarm2dAgainstPlainLoop)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
