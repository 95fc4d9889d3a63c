// The recorder's tables of balls and impacts, read against its own --lab rows: each frame's
// balls add up to its kinetic energy and momentum, each frame has as many impact rows as
// its row counts impacts, and duo2d's one elastic impact keeps the momentum it found.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "device/record/recorder.h"
#include "testing/recorder_testing.h"
#include "tests/scratch_folder.h"
#include "tests/traced.h"

namespace {

using record::options;

const char *const balls_header = "frame,ball,m,r,x,y,z,vx,vy,vz";
const char *const impacts_header = "frame,a,b,vax,vay,vaz,vbx,vby,vbz,uax,uay,uaz,ubx,uby,ubz";

// A table's rows as numbers, its header apart; every field must read back whole.
struct table {
    std::string header;
    std::vector<std::vector<double>> rows;
};

table parse(const std::string &text, size_t columns)
{
    table t;
    std::vector<std::string> lines = trace_lines(text);
    if (lines.empty())
        return t;
    t.header = lines[0];
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<double> row;
        std::stringstream in(lines[i]);
        for (std::string field; std::getline(in, field, ',');) {
            char *end = nullptr;
            row.push_back(std::strtod(field.c_str(), &end));
            EXPECT_TRUE(!field.empty() && *end == '\0') << "'" << field << "' in " << lines[i];
        }
        EXPECT_EQ(row.size(), columns) << lines[i];
        row.resize(columns);
        t.rows.push_back(row);
    }
    return t;
}

// The three tables of one run, and its trace.
struct tables {
    table lab, balls, impacts;
    std::string trace;
};

tables record_tables(options o)
{
    scratch_folder folder("ballsim_tables");
    o.lab_file = folder.path("lab.csv");
    o.balls_file = folder.path("balls.csv");
    o.impacts_file = folder.path("impacts.csv");
    int status = -1;
    tables t;
    t.trace = record::trace_run(o, &status);
    EXPECT_EQ(status, 0) << o.program;
    t.lab = parse(folder.read("lab.csv"), 8);
    t.balls = parse(folder.read("balls.csv"), 10);
    t.impacts = parse(folder.read("impacts.csv"), 15);
    return t;
}

struct run_case {
    const char *what;
    options run;
    long least_impacts; // so that the impacts' checks mean something
};

const run_case cases[] = {
    {"duo2d", {.program = "duo2d", .polls = 900}, 1},
    {"swarm2d", {.program = "swarm2d", .time = 11, .polls = 800}, 10},
    {"duo3d", {.program = "duo3d", .polls = 1200}, 1},
    {"swarm3d", {.program = "swarm3d", .time = 11, .polls = 700}, 10},
    {"crowd3d after Enter", {.program = "crowd3d", .keys = {{50, 13}}, .time = 11, .polls = 300}, 100},
    // re-racked from high up: several impacts, two of them in one frame
    {"table3d re-racked", {.program = "table3d", .keys = {{2, 13}}, .time = 3, .polls = 3000}, 9},
};

// Sums in double in index order, as the lab reads them: equal to rounding, the rows'
// figures being the floats themselves.
void expect_close(double got, double want, const std::string &where)
{
    EXPECT_NEAR(got, want, 1e-12 * std::max(1.0, std::fabs(want))) << where;
}

TEST(RecorderTables, BallsAddUpToTheFrameAndImpactsAreThoseItCounts)
{
    for (const run_case &c : cases) {
        SCOPED_TRACE(c.what);
        tables t = record_tables(c.run);
        ASSERT_EQ(t.lab.rows.size(), static_cast<size_t>(c.run.polls));
        EXPECT_EQ(t.balls.header, balls_header);
        EXPECT_EQ(t.impacts.header, impacts_header);
        EXPECT_EQ(t.trace, record::trace_run(c.run)) << "the tables changed the trace";

        size_t ball_row = 0, impact_row = 0;
        long impacts = 0;
        for (const std::vector<double> &lab : t.lab.rows) {
            const std::string frame = "frame " + std::to_string(static_cast<long>(lab[0]));
            double kinetic = 0, px = 0, py = 0, pz = 0;
            for (int i = 0; i < lab[1]; ++i, ++ball_row) {
                ASSERT_LT(ball_row, t.balls.rows.size()) << frame;
                const std::vector<double> &b = t.balls.rows[ball_row];
                ASSERT_EQ(b[0], lab[0]) << frame;
                ASSERT_EQ(b[1], i) << frame;
                kinetic += b[2] * (b[7] * b[7] + b[8] * b[8] + b[9] * b[9]) / 2;
                px += b[2] * b[7];
                py += b[2] * b[8];
                pz += b[2] * b[9];
            }
            expect_close(kinetic, lab[2], frame + ", kinetic");
            expect_close(px, lab[3], frame + ", px");
            expect_close(py, lab[4], frame + ", py");
            expect_close(pz, lab[5], frame + ", pz");
            for (int k = 0; k < lab[7]; ++k, ++impact_row) {
                ASSERT_LT(impact_row, t.impacts.rows.size()) << frame;
                const std::vector<double> &h = t.impacts.rows[impact_row];
                ASSERT_EQ(h[0], lab[0]) << frame;
                EXPECT_TRUE(h[1] >= 0 && h[1] < lab[1] && h[2] >= 0 && h[2] < lab[1] && h[1] != h[2]) << frame;
            }
            impacts += static_cast<long>(lab[7]);
        }
        EXPECT_EQ(ball_row, t.balls.rows.size()) << "rows of no frame";
        EXPECT_EQ(impact_row, t.impacts.rows.size()) << "rows of no frame, or out of order";
        EXPECT_GE(impacts, c.least_impacts);
    }
}

// duo2d's balls and duo3d's feel nothing but their impact: what the impact found is the
// frame before as the balls table has it, what it left is its own frame's. duo2d's elastic
// impact keeps the momentum but for the rounding of each velocity to a float, a part in
// 2^24 of it.
TEST(RecorderTables, AnImpactFindsTheFrameBeforeAndLeavesItsOwn)
{
    for (const char *program : {"duo2d", "duo3d"}) {
        SCOPED_TRACE(program);
        tables t = record_tables({.program = program, .polls = 1200});
        ASSERT_EQ(t.impacts.rows.size(), 1u);
        const std::vector<double> &h = t.impacts.rows[0];
        if (std::string(program) == "duo2d") {
            EXPECT_EQ(h[0], 416);
            EXPECT_EQ(h[1], 0);
            EXPECT_EQ(h[2], 1);
        }
        const long frame = static_cast<long>(h[0]);
        std::map<long, std::vector<double>> ball; // frame * 2 + index: the ball's row
        for (const std::vector<double> &b : t.balls.rows)
            ball[static_cast<long>(b[0]) * 2 + static_cast<long>(b[1])] = b;
        for (int axis = 0; axis < 3; ++axis) {
            for (int which = 0; which < 2; ++which) {
                const long index = static_cast<long>(h[1 + which]);
                EXPECT_EQ(h[3 + 3 * which + axis], ball[(frame - 1) * 2 + index][7 + axis]) << "found, axis " << axis;
                EXPECT_EQ(h[9 + 3 * which + axis], ball[frame * 2 + index][7 + axis]) << "left, axis " << axis;
            }
            if (std::string(program) == "duo2d") {
                const double ma = ball[frame * 2 + static_cast<long>(h[1])][2];
                const double mb = ball[frame * 2 + static_cast<long>(h[2])][2];
                const double before = ma * h[3 + axis] + mb * h[6 + axis];
                const double after = ma * h[9 + axis] + mb * h[12 + axis];
                const double rounding = (ma * (std::fabs(h[3 + axis]) + std::fabs(h[9 + axis])) +
                                         mb * (std::fabs(h[6 + axis]) + std::fabs(h[12 + axis]))) *
                                        std::ldexp(1.0, -23);
                EXPECT_NEAR(after, before, rounding) << "momentum, axis " << axis;
            }
        }
    }
}

// An impact belongs to the row of the poll that ends its frame: a run that stops at that
// poll, unanswered, has neither the row nor the impact.
TEST(RecorderTables, AnImpactOfAFrameNotAnsweredHasNoRow)
{
    EXPECT_TRUE(record_tables({.program = "duo2d", .polls = 415}).impacts.rows.empty());
    EXPECT_EQ(record_tables({.program = "duo2d", .polls = 416}).impacts.rows.size(), 1u);
}

TEST(RecorderTables, StandardOutputTakesEitherTable)
{
    for (bool balls : {true, false}) {
        options o{.program = "swarm2d", .time = 11, .polls = 300};
        (balls ? o.balls_file : o.impacts_file) = std::string(1, '-');
        testing::internal::CaptureStdout();
        ASSERT_EQ(record::run(o), 0);
        std::string out = testing::internal::GetCapturedStdout();
        scratch_folder folder("ballsim_tables");
        (balls ? o.balls_file : o.impacts_file) = folder.path("t.csv");
        ASSERT_EQ(record::run(o), 0);
        EXPECT_EQ(out, folder.read("t.csv")) << (balls ? "--balls" : "--impacts");
        EXPECT_GT(trace_lines(out).size(), 10u);
    }
}

} // namespace
