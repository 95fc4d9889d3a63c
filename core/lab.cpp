// SPDX-License-Identifier: MIT
#include "core/lab.h"

#include <cmath>
#include <type_traits>

#include "core/snapshot.h"

namespace {

constexpr int most = 64; // more than any program has

const void *watched[most];
int count = 0;
lab::reading (*sum)() = nullptr;
const char *note_text = "";
int64_t impacts = 0;

// Each ball's terms in double, added in index order; the planar record's z is not its own.
template <class ball> lab::reading total()
{
    lab::reading r{count, 0, 0, 0, 0, 0, impacts};
    for (int i = 0; i < count; ++i) {
        const ball &b = *static_cast<const ball *>(watched[i]);
        double m = b.m, vx = b.vel.x, vy = b.vel.y;
        double vz = std::is_same_v<ball, planar::koule> ? 0.0 : b.vel.z;
        r.kinetic += m * (vx * vx + vy * vy + vz * vz) / 2;
        r.px += m * vx;
        r.py += m * vy;
        r.pz += m * vz;
    }
    r.momentum = std::sqrt(r.px * r.px + r.py * r.py + r.pz * r.pz);
    return r;
}

template <class ball> void start(const ball *balls, int n, const char *note)
{
    lab::unwatch();
    if (n < 0 || n > most)
        return;
    for (int i = 0; i < n; ++i)
        watched[i] = &balls[i];
    count = n;
    sum = total<ball>;
    note_text = note ? note : "";
}

} // namespace

namespace lab {

watch::watch(const planar::koule *balls, int n, const char *note) { start(balls, n, note); }
watch::watch(const spatial::koule *balls, int n, const char *note) { start(balls, n, note); }
watch::watch(const table3d::koule *balls, int n, const char *note) { start(balls, n, note); }

watch::watch(const planar::koule &first, const planar::koule &second)
{
    start(&first, 1, "");
    watched[1] = &second;
    count = 2;
}

watch::~watch() { unwatch(); }

reading read() { return sum ? sum() : reading{0, 0, 0, 0, 0, 0, impacts}; }

const char *note() { return note_text; }

void impact() { ++impacts; }

// The watched pointers are into the program's stack, which a checkpoint holds at the same
// addresses; the sum and the note are the program's code and text.
void save(snapshot::writer &out)
{
    out.value(count);
    out.put(watched, sizeof watched[0] * static_cast<size_t>(count));
    out.value(sum);
    out.value(note_text);
    out.value(impacts);
}

void restore(snapshot::reader &in)
{
    in.value(&count);
    in.get(watched, sizeof watched[0] * static_cast<size_t>(count));
    in.value(&sum);
    in.value(&note_text);
    in.value(&impacts);
}

void unwatch()
{
    count = 0;
    sum = nullptr;
    note_text = "";
    impacts = 0;
}

} // namespace lab
