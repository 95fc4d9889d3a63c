// The recorder's lab readout: a CSV row per answered poll, the same for the same script,
// on a file or on standard output, and a trace that does not change with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "device/record/recorder.h"
#include "tests/traced.h"

namespace {

using record::options;

const char *const header = "frame,balls,kinetic,px,py,pz,momentum";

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
            ASSERT_EQ(f.size(), 7u) << c.what << ": " << rows[i];
            EXPECT_EQ(f[0], static_cast<double>(i)) << c.what << ": " << rows[i];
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
