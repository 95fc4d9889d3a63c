// SPDX-License-Identifier: MIT
#include "device/common/lab_card.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace lab_card {

namespace {

frame_impacts pending; // taken since the last poll; its frame is unused
frame_impacts shown;   // of the frame on view

using word = char[24];
constexpr int most_balls = 64; // as many as the lab watches

void add(text &t, const char *format, ...)
{
    if (t.lines >= text::most)
        return;
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::snprintf(t.line[t.lines++], sizeof t.line[0], "%.*s", text::width, line);
}

// The note's lines after those already in t, as many as there is room for.
void add_note(text &t, const char *note)
{
    t.note_first = t.lines;
    for (const char *p = note ? note : ""; *p && t.lines < text::most;) {
        size_t length = std::strcspn(p, "\n");
        add(t, "%.*s", static_cast<int>(length), p);
        p += length;
        if (*p == '\n')
            ++p;
    }
}

struct vec {
    double x, y, z;
};
vec of(const vektor &v) { return {v.x, v.y, v.z}; }
double dot(vec a, vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double kinetic(double m, vec v) { return m * dot(v, v) / 2; }

// The pair's kinetic energy found and left by the impact.
double kinetic_before(const impact &i) { return kinetic(i.ma, of(i.hit.va)) + kinetic(i.mb, of(i.hit.vb)); }
double kinetic_after(const impact &i) { return kinetic(i.ma, of(i.hit.ua)) + kinetic(i.mb, of(i.hit.ub)); }

// The parts of v along the unit vector n and across it (the length of the rest).
void split(vec v, vec n, double *along, double *across)
{
    *along = dot(v, n);
    vec rest{v.x - *along * n.x, v.y - *along * n.y, v.z - *along * n.z};
    *across = std::sqrt(dot(rest, rest));
}

void ball_lines(text &t, int index, vec before, vec after, vec n)
{
    double v[6] = {before.x, before.y, before.z, after.x, after.y, after.z};
    word w[6];
    figures(v, 6, w);
    add(t, "ball %d before (%s, %s, %s)", index, w[0], w[1], w[2]);
    add(t, "       after (%s, %s, %s)", w[3], w[4], w[5]);
    double parts[4];
    split(before, n, &parts[0], &parts[2]);
    split(after, n, &parts[1], &parts[3]);
    word p[4];
    figures(parts, 4, p);
    add(t, "       along %s to %s", p[0], p[1]);
    add(t, "       across %s to %s", p[2], p[3]);
}

void full_card(text &t, const impact &i, int count)
{
    word m[2];
    double masses[2] = {i.ma, i.mb};
    figures(masses, 2, m);
    if (count > 1)
        add(t, "impact 1 of %d: balls %d and %d, mass %s and %s", count, i.hit.a, i.hit.b, m[0], m[1]);
    else
        add(t, "impact of balls %d and %d, mass %s and %s", i.hit.a, i.hit.b, m[0], m[1]);
    // The line of centres, from a to b; none where the centres coincide.
    vec n{static_cast<double>(i.pb.x) - i.pa.x, static_cast<double>(i.pb.y) - i.pa.y,
          static_cast<double>(i.pb.z) - i.pa.z};
    double d = std::sqrt(dot(n, n));
    n = d > 0 ? vec{n.x / d, n.y / d, n.z / d} : vec{0, 0, 0};
    vec va = of(i.hit.va), vb = of(i.hit.vb), ua = of(i.hit.ua), ub = of(i.hit.ub);
    ball_lines(t, i.hit.a, va, ua, n);
    ball_lines(t, i.hit.b, vb, ub, n);
    vec p0{i.ma * va.x + i.mb * vb.x, i.ma * va.y + i.mb * vb.y, i.ma * va.z + i.mb * vb.z};
    vec p1{i.ma * ua.x + i.mb * ub.x, i.ma * ua.y + i.mb * ub.y, i.ma * ua.z + i.mb * ub.z};
    double p[9] = {p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    word w[9];
    figures(p, 9, w);
    add(t, "momentum before (%s, %s, %s)", w[0], w[1], w[2]);
    add(t, "         after (%s, %s, %s)", w[3], w[4], w[5]);
    add(t, "         change (%s, %s, %s)", w[6], w[7], w[8]);
    double k0 = kinetic_before(i), k1 = kinetic_after(i);
    double k[3] = {k0, k1, k1 - k0};
    word e[3];
    figures(k, 3, e);
    add(t, "kinetic before %s, after %s, change %s", e[0], e[1], e[2]);
}

} // namespace

void take(const lab::hit &h)
{
    if (pending.count < kept) {
        lab::ball_state a = lab::ball(h.a), b = lab::ball(h.b);
        pending.at[pending.count] = impact{h, a.m, b.m, a.pos, b.pos};
    }
    ++pending.count;
}

void at_poll(int64_t polls)
{
    // The poll of the frame on view again (a held frame): it keeps its impacts.
    if (polls == shown.frame && pending.count == 0)
        return;
    // A run stopped between two polls and begun anew elsewhere: what the old one took
    // belongs to no frame of the new.
    if (polls != shown.frame + 1)
        pending.count = 0;
    std::copy(pending.at, pending.at + pending.shown(), shown.at);
    shown.count = pending.count;
    shown.frame = polls;
    pending.count = 0;
}

const frame_impacts &on_view() { return shown; }

void clear()
{
    pending.count = shown.count = 0;
    shown.frame = -1;
}

void figures(const double *values, int count, char (*out)[24])
{
    double largest = 0;
    for (int i = 0; i < count; ++i)
        if (std::isfinite(values[i]))
            largest = std::max(largest, std::fabs(values[i]));
    bool wide = largest >= 1e15; // beyond what a fixed point writes in the room
    int decimals = largest > 0 ? std::clamp(5 - static_cast<int>(std::floor(std::log10(largest))), 0, 9) : 0;
    for (int i = 0; i < count; ++i) {
        char *w = out[i];
        if (!std::isfinite(values[i]) || wide) {
            std::snprintf(w, 24, "%.6g", values[i]);
            continue;
        }
        std::snprintf(w, 24, "%.*f", decimals, values[i]);
        if (std::strchr(w, '.')) {
            char *end = w + std::strlen(w);
            while (end[-1] == '0')
                *--end = '\0';
            if (end[-1] == '.')
                end[-1] = '\0';
        }
        if (std::strcmp(w, "-0") == 0)
            std::strcpy(w, "0");
    }
}

text card(const frame_impacts &f, const char *note)
{
    text t{};
    int n = f.shown();
    if (n == 0)
        return t;
    // The kept impacts by the size of their change of kinetic energy, largest first, the
    // routine's order among equals; a frame keeps few, so an insertion sort does.
    int order[kept];
    double change[kept];
    for (int i = 0; i < n; ++i) {
        change[i] = std::fabs(kinetic_after(f.at[i]) - kinetic_before(f.at[i]));
        int j = i;
        for (; j > 0 && change[order[j - 1]] < change[i]; --j)
            order[j] = order[j - 1];
        order[j] = i;
    }
    full_card(t, f.at[order[0]], f.count);
    int note_lines = 0;
    for (const char *p = note ? note : ""; *p; ++p)
        note_lines += *p == '\n';
    note_lines += note && *note ? 1 : 0;
    int room = text::most - t.lines - note_lines - 1;
    int listed = 0;
    for (int k = 1; k < n && listed < room; ++k, ++listed) {
        const impact &i = f.at[order[k]];
        double k0 = kinetic_before(i), k1 = kinetic_after(i);
        double v[3] = {k0, k1, k1 - k0};
        word e[3];
        figures(v, 3, e);
        add(t, "balls %d and %d: kinetic %s to %s, change %s", i.hit.a, i.hit.b, e[0], e[1], e[2]);
    }
    if (f.count > 1 + listed)
        add(t, "and %d more in this frame", f.count - 1 - listed);
    add_note(t, note);
    return t;
}

text under_charts(bool show_balls, bool held, int chosen, int rows, const char *note)
{
    if (show_balls)
        return balls(chosen, rows);
    text t = held ? card(shown, note) : text{};
    if (t.lines == 0)
        add_note(t, note);
    return t;
}

text balls(int chosen, int rows)
{
    text t{};
    const int n = std::clamp(lab::read().balls, 0, most_balls);
    add(t, "speed in pixels a frame, mass in the program's units");
    add(t, "ball         mass        speed     momentum      kinetic");
    rows = std::clamp(rows, 3, text::most) - 2;
    // The rows shown: from the first, or so that the chosen ball is among them.
    int first = 0;
    if (chosen >= rows)
        first = std::min(chosen - rows / 2, n - rows);
    first = std::max(first, 0);
    double column[4][most_balls];
    for (int i = 0; i < n; ++i) {
        lab::ball_state b = lab::ball(i);
        vec v = of(b.vel);
        double speed = std::sqrt(dot(v, v));
        column[0][i] = b.m;
        column[1][i] = speed;
        column[2][i] = b.m * speed;
        column[3][i] = kinetic(b.m, v);
    }
    word w[4][most_balls];
    for (int c = 0; c < 4; ++c)
        figures(column[c], n, w[c]);
    for (int i = first; i < n && i < first + rows; ++i)
        add(t, "%c%-3d %12s %12s %12s %12s", i == chosen ? '>' : ' ', i, w[0][i], w[1][i], w[2][i], w[3][i]);
    return t;
}

} // namespace lab_card
