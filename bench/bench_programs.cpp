// Headless frame rates of every program, with and without the trace, and the three
// swarms in the recorder against a reference loop that does only what their frame must.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/canvas.h"
#include "core/device.h"
#include "core/koule.h"
#include "core/screen_int.h"
#include "device/record/programs.h"
#include "device/record/recorder.h"

// The impacts are the programs' own, called as the programs call them; the contact tests,
// which the programs inline, are written out below with the same arithmetic.
namespace swarm2d { void odraz(planar::koule *a, planar::koule *b); }
namespace swarm3d { void odraz(spatial::koule *a, spatial::koule *b); }
namespace crowd3d { void odraz(spatial::koule *a, spatial::koule *b); }

namespace {

constexpr long frames = 20000;
constexpr uint32_t seed = 1234; // the recorder's --time, so randomize seeds with it

record::options program_run(const char *name)
{
    record::options o;
    o.program = name;
    o.polls = frames;
    o.time = seed;
    return o;
}

// One frame is one keyboard poll in every program.
void run_program(benchmark::State &state, const char *name, bool traced)
{
    record::options o = program_run(name);
    for (auto _ : state) {
        // a stream takes the trace's buffer only before its first write: one per run
        std::FILE *sink = traced ? std::fopen("/dev/null", "w") : nullptr;
        o.trace_stream = sink;
        benchmark::DoNotOptimize(record::run(o));
        if (sink)
            std::fclose(sink);
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations() * frames), benchmark::Counter::kIsRate);
}

void BM_Program(benchmark::State &state, const char *name) { run_program(state, name, false); }
void BM_ProgramTraced(benchmark::State &state, const char *name) { run_program(state, name, true); }

// The reference: a swarm's frame with nothing but its arithmetic and its pixels. The same
// scatter from the same seed, the same erase, move and paint of each ball, the same pull,
// contact test and impact, in the same order; the outlines go
// straight into a page through the core's pixel loops, which skip the test per pixel
// where the outline is clear of the edges. No device call, no trace, no keyboard poll,
// no pause. The recorder answers frames polls and stops at the next one, after that
// frame's drawing, so the reference runs one step more and must leave the same page.
uint8_t reference_page[640 * 480];

template <class ball> void outline(const ball &b, uint8_t color)
{
    canvas::draw_circle(reference_page, 640, 480, 1.0, screen_int(b.pos.x), screen_int(b.pos.y), screen_int(b.r),
                        color);
}

template <class ball, int count, class scatter_fn, class pair_fn>
void reference_loop(long steps, scatter_fn scatter, pair_fn work_pair)
{
    std::memset(reference_page, 0, sizeof reference_page);
    ball balls[count];
    dev::srand(static_cast<uint16_t>(seed));
    for (ball &b : balls)
        scatter(&b);
    for (long f = 0; f < steps; ++f) {
        for (int i = 0; i < count; ++i) {
            outline(balls[i], 0);
            balls[i].move();
            outline(balls[i], 15);
            for (int j = 0; j < count; ++j)
                if (j != i)
                    work_pair(&balls[i], &balls[j]);
        }
        benchmark::ClobberMemory();
    }
}

float scatter_speed() { return static_cast<float>(dev::random(100) - 50) / static_cast<double>(200.0f); }

void reference_swarm2d(long steps)
{
    reference_loop<planar::koule, 20>(
        steps,
        [](planar::koule *b) {
            b->pos.x = dev::random(600);
            b->pos.y = dev::random(400);
            b->vel.x = scatter_speed();
            b->vel.y = scatter_speed();
            b->r = dev::random(40);
            b->m = b->r;
        },
        [](planar::koule *b, planar::koule *p) {
            b->vel.x = (static_cast<double>(p->pos.x) - b->pos.x) * 1e-06 * p->m + b->vel.x;
            b->vel.y = (static_cast<double>(p->pos.y) - b->pos.y) * 1e-06 * p->m + b->vel.y;
            // contact one move ahead
            float dx = static_cast<double>(b->pos.x) + b->vel.x - p->pos.x - p->vel.x;
            float dy = static_cast<double>(b->pos.y) + b->vel.y - p->pos.y - p->vel.y;
            float s = static_cast<double>(b->r) + p->r;
            if (dx >= s || dy >= s)
                return;
            float d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
            if (d < s)
                swarm2d::odraz(b, p);
        });
}

// swarm3d and crowd3d differ in their radii, the inner edge of their contact shell and
// their impact. inner() is that edge for a radius sum, as each program rounds it.
float minus_one(float reach) { return static_cast<double>(reach) - 1; }
float half_of(float reach) { return static_cast<double>(0.5f) * reach; }

template <int count, int radii, float (*inner)(float), void (*odraz)(spatial::koule *, spatial::koule *)>
void reference_spatial(long steps)
{
    reference_loop<spatial::koule, count>(
        steps,
        [](spatial::koule *b) {
            b->pos.x = dev::random(600);
            b->pos.y = dev::random(400);
            b->pos.z = dev::random(400);
            b->vel.x = scatter_speed();
            b->vel.y = scatter_speed();
            b->vel.z = scatter_speed();
            b->r = dev::random(radii);
            b->m = b->r;
        },
        [](spatial::koule *a, spatial::koule *b) {
            a->vel.x = ((static_cast<double>(b->pos.x) - a->pos.x) * 1e-06 * b->m) + a->vel.x;
            a->vel.y = ((static_cast<double>(b->pos.y) - a->pos.y) * 1e-06 * b->m) + a->vel.y;
            a->vel.z = ((static_cast<double>(b->pos.z) - a->pos.z) * 1e-06 * b->m) + a->vel.z;
            // centres one move ahead inside the contact shell
            float sx = ((static_cast<double>(a->pos.x) + a->vel.x) - b->pos.x) - b->vel.x;
            float sy = ((static_cast<double>(a->pos.y) + a->vel.y) - b->pos.y) - b->vel.y;
            float sz = ((static_cast<double>(a->pos.z) + a->vel.z) - b->pos.z) - b->vel.z;
            float reach = static_cast<double>(a->r) + b->r;
            if (sx >= reach || sy >= reach || sz >= reach)
                return;
            float d = std::sqrt(static_cast<double>(sx) * sx + static_cast<double>(sy) * sy +
                                static_cast<double>(sz) * sz);
            if (d >= reach || d <= inner(reach))
                return;
            odraz(a, b);
        });
}

// The recorder's rate as a part of the reference's: 1 means the device layer, the trace
// check and the keyboard poll cost nothing.
void BM_AgainstReference(benchmark::State &state, const char *name, void (*reference)(long))
{
    record::options o = program_run(name);
    double program_s = 0, reference_s = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        record::run(o);
        auto t1 = std::chrono::steady_clock::now();
        reference(frames + 1);
        auto t2 = std::chrono::steady_clock::now();
        program_s += std::chrono::duration<double>(t1 - t0).count();
        reference_s += std::chrono::duration<double>(t2 - t1).count();
        if (std::memcmp(reference_page, canvas::page(canvas::visual_page()), sizeof reference_page) != 0) {
            state.SkipWithError("the reference loop drew another picture than the program");
            return;
        }
    }
    double n = double(state.iterations() * frames);
    state.counters["program frames/s"] = n / program_s;
    state.counters["reference frames/s"] = n / reference_s;
    state.counters["ratio"] = reference_s / program_s;
}

} // namespace

// BM_Program/NAME for every program of the recorder's table, made before main runs them.
[[maybe_unused]] const bool every_program = [] {
    for (const record::program &p : record::programs())
        benchmark::RegisterBenchmark((std::string("BM_Program/") + p.name).c_str(), BM_Program, p.name)
            ->Unit(benchmark::kMillisecond);
    return true;
}();
BENCHMARK_CAPTURE(BM_ProgramTraced, duo2d, "duo2d")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AgainstReference, swarm2d, "swarm2d", reference_swarm2d)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AgainstReference, swarm3d, "swarm3d", reference_spatial<20, 40, minus_one, swarm3d::odraz>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AgainstReference, crowd3d, "crowd3d", reference_spatial<30, 10, half_of, crowd3d::odraz>)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
