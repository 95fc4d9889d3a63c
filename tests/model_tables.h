// SPDX-License-Identifier: MIT
// The recorder's --lab, --balls and --impacts as a model of a run writes them, each figure with
// 17 significant digits, and the recorder's own tables of the same run to compare them with.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/koule.h"
#include "device/record/recorder.h"
#include "testing/recorder_testing.h"
#include "tests/scratch_folder.h"
#include "tests/traced.h"

// ",f1,f2,...", each figure printed from its double with %.17g.
inline std::string figures(std::initializer_list<double> values)
{
    std::string row;
    char text[32];
    for (double v : values) {
        std::snprintf(text, sizeof text, ",%.17g", v);
        row += text;
    }
    return row;
}

// A model calls impact() where the program's impact routine works a pair and poll() where the
// program polls the keyboard and is answered; an impact belongs to the poll after it, and one
// whose poll is never answered (the run stopped there) leaves no row.
struct model_tables {
    std::string lab = "frame,balls,kinetic,px,py,pz,momentum,impacts\n";
    std::string balls = "frame,ball,m,r,x,y,z,vx,vy,vz\n";
    std::string impacts = "frame,a,b,vax,vay,vaz,vbx,vby,vbz,uax,uay,uaz,ubx,uby,ubz\n";
    std::vector<std::string> pending; // this frame's impacts, each row still without its frame
    long polls = 0;                   // answered so far

    // Balls a and b met with velocities va, vb and left with ua, ub.
    void impact(int a, int b, vektor va, vektor vb, vektor ua, vektor ub)
    {
        std::string row = ",";
        row += std::to_string(a);
        row += ",";
        row += std::to_string(b);
        row += figures({va.x, va.y, va.z, vb.x, vb.y, vb.z, ua.x, ua.y, ua.z, ub.x, ub.y, ub.z});
        pending.push_back(row + "\n");
    }

    // The next poll, answered: each ball (fields pos, vel, m, r) as it stands, and the totals,
    // summed in double in index order.
    template <class ball> void poll(const ball *b, int n)
    {
        const std::string frame = std::to_string(++polls);
        double kinetic = 0, px = 0, py = 0, pz = 0;
        for (int i = 0; i < n; ++i) {
            const ball &o = b[i];
            balls += frame + "," + std::to_string(i) +
                     figures({o.m, o.r, o.pos.x, o.pos.y, o.pos.z, o.vel.x, o.vel.y, o.vel.z}) + "\n";
            const double m = o.m, vx = o.vel.x, vy = o.vel.y, vz = o.vel.z;
            kinetic += m * (vx * vx + vy * vy + vz * vz) / 2;
            px += m * vx;
            py += m * vy;
            pz += m * vz;
        }
        lab += frame + "," + std::to_string(n) +
               figures({kinetic, px, py, pz, std::sqrt(px * px + py * py + pz * pz)}) + "," +
               std::to_string(pending.size()) + "\n";
        for (const std::string &row : pending)
            impacts += frame + row;
        pending.clear();
    }

    long impact_rows() const { return long(std::count(impacts.begin(), impacts.end(), '\n')) - 1; }
};

// The keyboard as the recorder scripts it: the codes given for poll P join the buffer just
// before the P-th kbhit call, and getch takes them one at a time in that order.
struct model_keyboard {
    std::vector<record::key_event> keys;
    std::deque<uint8_t> buffer{};

    bool kbhit(long poll)
    {
        for (const record::key_event &k : keys)
            if (k.poll == poll)
                buffer.push_back(k.code);
        return !buffer.empty();
    }
    uint8_t getch()
    {
        const uint8_t code = buffer.front();
        buffer.pop_front();
        return code;
    }
};

// The first line where two tables part, or "" when they are the same bytes.
inline std::string table_difference(const std::string &got, const std::string &want)
{
    if (got == want)
        return "";
    std::vector<std::string> g = trace_lines(got), w = trace_lines(want);
    for (size_t k = 0;; ++k) {
        std::string a = k < g.size() ? g[k] : "<end>", b = k < w.size() ? w[k] : "<end>";
        if (a != b || k >= g.size())
            return "line " + std::to_string(k + 1) + ": got '" + a + "', expected '" + b + "'";
    }
}

// Runs o through the recorder with all three tables and checks each against the model's,
// byte for byte; returns the trace.
inline std::string expect_model_tables(record::options o, const model_tables &model, const std::string &what)
{
    scratch_folder folder("ballsim_model_tables");
    o.lab_file = folder.path("lab.csv");
    o.balls_file = folder.path("balls.csv");
    o.impacts_file = folder.path("impacts.csv");
    int status = -1;
    std::string trace = record::trace_run(o, &status);
    EXPECT_EQ(status, 0) << what;
    for (const auto &[name, want] : {std::pair{"lab.csv", &model.lab}, {"balls.csv", &model.balls},
                                     {"impacts.csv", &model.impacts}})
        EXPECT_EQ(table_difference(folder.read(name), *want), "") << what << ", " << name;
    return trace;
}
