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
lab::ball_state (*state)(const void *) = nullptr;
const char *note_text = "";
int64_t impacts = 0;
lab::listener listening[2] = {};

// One ball's fields; the planar record's z is not its own.
template <class ball> lab::ball_state state_of(const void *watched_ball)
{
    const ball &b = *static_cast<const ball *>(watched_ball);
    lab::ball_state s{b.m, b.r, b.pos, b.vel};
    if (std::is_same_v<ball, planar::koule>)
        s.pos.z = s.vel.z = 0;
    return s;
}

// Where a ball of an impact stands among the watched ones: by its address, -1 for none.
int index_of(const void *b)
{
    for (int i = 0; i < count; ++i)
        if (watched[i] == b)
            return i;
    return -1;
}

vektor velocity(const vektor *v, bool planar) { return {v->x, v->y, planar ? 0.0f : v->z}; }

// Each ball's terms in double, added in index order; the planar record's z is not its own.
template <class ball> lab::reading total()
{
    lab::reading r{count, 0, 0, 0, 0, 0, impacts};
    for (int i = 0; i < count; ++i) {
        const ball &b = *static_cast<const ball *>(watched[i]);
        double m = b.m, vx = b.vel.x, vy = b.vel.y;
        double vz = std::is_same_v<ball, planar::koule> ? 0.0 : b.vel.z;
        // Mass 2 at velocity (3, 4, 0) adds 2 * (9 + 16) / 2 = 25 here and (6, 8, 0) to the
        // momentum, whose magnitude is then 10.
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
    state = state_of<ball>;
    note_text = note ? note : "";
}

} // namespace

namespace lab {

watch::watch(const planar::koule *balls, int n, const char *note) { start(balls, n, note); }
watch::watch(const spatial::koule *balls, int n, const char *note) { start(balls, n, note); }
watch::watch(const table3d::koule *balls, int n, const char *note) { start(balls, n, note); }

watch::watch(const planar::koule &first, const planar::koule &second, const char *note)
{
    start(&first, 1, note);
    watched[1] = &second;
    count = 2;
}

watch::~watch() { unwatch(); }

reading read() { return sum ? sum() : reading{0, 0, 0, 0, 0, 0, impacts}; }

ball_state ball(int i)
{
    return state && i >= 0 && i < count ? state(watched[i]) : ball_state{};
}

const char *note() { return note_text; }

void listen(listener l, slot s) { listening[s == slot::tables ? 0 : 1] = l; }

impact::impact(const void *a, const void *b, const vektor *va, const vektor *vb, bool planar)
    : a_(a), b_(b), va_(va), vb_(vb), planar_(planar), found_{-1, -1, velocity(va, planar), velocity(vb, planar), {}, {}}
{
    ++impacts;
}

impact::~impact()
{
    if (!listening[0] && !listening[1])
        return;
    hit h = found_;
    h.a = index_of(a_);
    h.b = index_of(b_);
    h.ua = velocity(va_, planar_);
    h.ub = velocity(vb_, planar_);
    for (listener l : listening)
        if (l)
            l(h);
}

// The watched pointers are into the program's stack, which a checkpoint holds at the same
// addresses; the sum, the ball's state and the note are the program's code and text. The
// listener is the backend's, kept for the run.
void save(snapshot::writer &out)
{
    out.value(count);
    out.put(watched, sizeof watched[0] * static_cast<size_t>(count));
    out.value(sum);
    out.value(state);
    out.value(note_text);
    out.value(impacts);
}

void restore(snapshot::reader &in)
{
    in.value(&count);
    in.get(watched, sizeof watched[0] * static_cast<size_t>(count));
    in.value(&sum);
    in.value(&state);
    in.value(&note_text);
    in.value(&impacts);
}

void unwatch()
{
    count = 0;
    sum = nullptr;
    state = nullptr;
    note_text = "";
    impacts = 0;
}

} // namespace lab
