// The recorder's lab readout: a CSV row per answered poll, the same for the same script,
// on a file or on standard output, and a trace that does not change with it; its impacts
// are those the trace shows, where it shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "device/record/recorder.h"
#include "testing/recorder_testing.h"
#include "tests/traced.h"

namespace {

using record::key_event;
using record::options;

const char *const header = "frame,balls,kinetic,px,py,pz,momentum,impacts";

// One file per test and process: tests run side by side.
std::string lab_file()
{
    return testing::TempDir() + "ballsim_lab_" + std::to_string(getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name() + ".csv";
}

std::string contents(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fields of one row; each must be a whole number or a double that reads back completely.
std::vector<double> parse_row(const std::string &row, std::string *error)
{
    std::vector<double> fields;
    std::stringstream in(row);
    for (std::string field; std::getline(in, field, ',');) {
        char *end = nullptr;
        double value = std::strtod(field.c_str(), &end);
        if (field.empty() || *end != '\0')
            error->append(row).append(": '").append(field).append("' is not a number");
        fields.push_back(value);
    }
    return fields;
}

struct lab_case {
    const char *what;
    options run;
    long answered;
};

const lab_case cases[] = {
    {"duo2d past its impact", {.program = "duo2d", .polls = 400}, 400},
    {"swarm2d", {.program = "swarm2d", .time = 11, .polls = 300}, 300},
    {"swarm3d ended by Esc", {.program = "swarm3d", .keys = {{120, 27}}, .time = 3}, 120},
    // the polls of the power bar count as well
    {"table3d with a shot", {.program = "table3d", .keys = {{5, 32}, {6, 32}, {6, 32}}, .time = 2666, .polls = 90}, 90},
    {"no polls at all", {.program = "crowd3d", .polls = 0}, 0},
};

TEST(RecorderLab, OneParseableRowPerAnsweredPoll)
{
    for (const lab_case &c : cases) {
        options o = c.run;
        o.lab_file = lab_file();
        ASSERT_EQ(record::run(o), 0) << c.what;
        std::vector<std::string> rows = trace_lines(contents(o.lab_file));
        ASSERT_FALSE(rows.empty()) << c.what;
        EXPECT_EQ(rows[0], header) << c.what;
        ASSERT_EQ(static_cast<long>(rows.size()) - 1, c.answered) << c.what;
        for (size_t i = 1; i < rows.size(); ++i) {
            std::string error;
            std::vector<double> f = parse_row(rows[i], &error);
            ASSERT_EQ(error, "") << c.what;
            ASSERT_EQ(f.size(), 8u) << c.what << ": " << rows[i];
            EXPECT_EQ(f[0], static_cast<double>(i)) << c.what << ": " << rows[i];
            EXPECT_TRUE(f[7] >= 0 && f[7] == std::floor(f[7])) << c.what << ": " << rows[i];
        }
    }
    std::remove(lab_file().c_str());
}

TEST(RecorderLab, SameScriptSameRowsAndTheTraceUnchanged)
{
    for (const lab_case &c : cases) {
        options o = c.run;
        o.lab_file = lab_file();
        int status = -1;
        std::string with_lab = record::trace_run(o, &status);
        ASSERT_EQ(status, 0) << c.what;
        std::string first = contents(o.lab_file);
        std::string again = record::trace_run(o, &status);
        EXPECT_EQ(contents(o.lab_file), first) << c.what;
        EXPECT_EQ(again, with_lab) << c.what;
        EXPECT_EQ(record::trace_run(c.run, &status), with_lab) << c.what;
    }
    std::remove(lab_file().c_str());
}

// The rows of a --lab file as numbers, without the header.
std::vector<std::vector<double>> lab_rows(const std::string &path)
{
    std::vector<std::vector<double>> rows;
    std::vector<std::string> lines = trace_lines(contents(path));
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string error;
        rows.push_back(parse_row(lines[i], &error));
        EXPECT_EQ(error, "");
    }
    return rows;
}

// For each answered poll, how many trace lines since the poll before (for the first, since
// the start) are `line`.
std::vector<long> per_poll(const std::string &trace, const std::string &line)
{
    std::vector<long> counts;
    long count = 0;
    for (const std::string &l : trace_lines(trace)) {
        if (l == line)
            ++count;
        if (l.compare(0, 6, "kbhit ") == 0) {
            counts.push_back(count);
            count = 0;
        }
    }
    return counts;
}

std::vector<key_event> space_held(int64_t from, int64_t to)
{
    std::vector<key_event> keys;
    for (int64_t p = from; p <= to; ++p)
        keys.push_back({p, 32});
    return keys;
}

// Where the trace shows each impact: duo2d draws its two split lines, each after a
// setcolor 12 (no other drawing of duo2d's is in that colour); table3d's impact between two
// balls clicks the speaker once, at 500 Hz, and nothing else of table3d sounds that tone.
TEST(RecorderLab, ImpactsAreThoseTheTraceShows)
{
    struct impact_case {
        const char *what;
        options run;
        const char *line; // the trace line that an impact writes
        long lines_per_impact;
        long least;  // impacts the run has at least, so that the comparison means something
        long widest; // the most in one frame
    };
    options shot{.program = "table3d", .keys = space_held(60, 84), .time = 2666, .polls = 1200};
    shot.mouse = {{2, 0, -100}, {20, 60, 0}};
    shot.keys.push_back({100, 'a'});
    const impact_case cases[] = {
        {"duo2d", {.program = "duo2d", .polls = 900}, "setcolor 12", 2, 1, 1},
        // re-racked from high up: several impacts, two of them in one frame
        {"table3d re-racked", {.program = "table3d", .keys = {{2, 13}}, .time = 3, .polls = 3000}, "sound 500", 1, 9, 2},
        {"table3d with a shot", shot, "sound 500", 1, 2, 1},
        {"table3d, one impact of the rack", {.program = "table3d", .time = 2666, .polls = 400}, "sound 500", 1, 1, 1},
    };
    for (const impact_case &c : cases) {
        options o = c.run;
        o.lab_file = lab_file();
        int status = -1;
        std::vector<long> shown = per_poll(record::trace_run(o, &status), c.line);
        ASSERT_EQ(status, 0) << c.what;
        std::vector<std::vector<double>> rows = lab_rows(o.lab_file);
        ASSERT_EQ(rows.size(), static_cast<size_t>(o.polls)) << c.what;
        ASSERT_EQ(shown.size(), rows.size()) << c.what;
        long total = 0, widest = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(shown[i] % c.lines_per_impact, 0) << c.what << ", row " << i + 1;
            long impacts = shown[i] / c.lines_per_impact;
            ASSERT_EQ(rows[i][7], impacts) << c.what << ", row " << i + 1;
            total += impacts;
            widest = std::max(widest, impacts);
        }
        EXPECT_GE(total, c.least) << c.what;
        EXPECT_EQ(widest, c.widest) << c.what;
    }

    // duo2d's one impact is in the frame before poll 416.
    options o{.program = "duo2d", .polls = 900};
    o.lab_file = lab_file();
    ASSERT_EQ(record::run(o), 0);
    std::vector<std::vector<double>> rows = lab_rows(o.lab_file);
    ASSERT_EQ(rows.size(), 900u);
    for (const std::vector<double> &row : rows)
        ASSERT_EQ(row[7], row[0] == 416 ? 1 : 0) << "row " << row[0];
    std::remove(lab_file().c_str());
}

// duo3d's balls feel nothing but their one damped impact: the energy is level but in the
// one frame of the impact, where it falls to 0.64 of itself (both speeds damped by 0.8
// before an elastic exchange).
TEST(RecorderLab, Duo3dsImpactIsTheOneFrameWhoseEnergyFalls)
{
    options o{.program = "duo3d", .polls = 1200};
    o.lab_file = lab_file();
    ASSERT_EQ(record::run(o), 0);
    std::vector<std::vector<double>> rows = lab_rows(o.lab_file);
    ASSERT_EQ(rows.size(), 1200u);
    int falls = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        bool fell = rows[i][2] < rows[i - 1][2];
        falls += fell ? 1 : 0;
        EXPECT_EQ(rows[i][7], fell ? 1 : 0) << "row " << rows[i][0];
        // the damped speeds are rounded to floats: a few parts in 10^7
        if (fell) {
            EXPECT_NEAR(rows[i][2] / rows[i - 1][2], 0.64, 1e-6) << "row " << rows[i][0];
        }
    }
    EXPECT_EQ(rows[0][7], 0);
    EXPECT_EQ(falls, 1);
    std::remove(lab_file().c_str());
}

TEST(RecorderLab, StandardOutputTakesTheRows)
{
    options o = cases[0].run;
    o.lab_file = std::string(1, '-'); // assigned from a literal, GCC 12 sees an overlap that is not there
    testing::internal::CaptureStdout();
    int status = record::run(o);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    o.lab_file = lab_file();
    ASSERT_EQ(record::run(o), 0);
    EXPECT_EQ(out, contents(o.lab_file));
    std::remove(o.lab_file.c_str());
}

} // namespace
