// The readout's impact card and each ball's figures: duo2d's impact as the recorder's
// --impacts row has it, several impacts in a frame by their change of kinetic energy,
// the frame each impact belongs to, and figures that print a value below their last digit as 0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/lab.h"
#include "device/common/lab_card.h"
#include "device/record/recorder.h"
#include "testing/recorder_testing.h"
#include "tests/allocation_counter.h"
#include "tests/scratch_folder.h"

namespace {

std::vector<std::string> lines(const lab_card::text &t)
{
    return std::vector<std::string>(t.line, t.line + t.lines);
}

// The numbers of a line in order, read from after each '(' ',' or ' '.
std::vector<double> numbers(const std::string &line)
{
    std::vector<double> out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (i > 0 && line[i - 1] != '(' && line[i - 1] != ' ')
            continue;
        char *end = nullptr;
        double v = std::strtod(line.c_str() + i, &end);
        if (end != line.c_str() + i && (*end == ',' || *end == ')' || *end == '\0' || *end == ' ')) {
            out.push_back(v);
            i = static_cast<size_t>(end - line.c_str());
        }
    }
    return out;
}

TEST(LabCardFigures, AScaleForTheGroupAndZeroBelowItsLastDigit)
{
    struct group {
        std::vector<double> values;
        std::vector<std::string> shown;
    };
    const group cases[] = {
        {{-1.4013e-41, -2.4, 3e-9}, {"0", "-2.4", "0"}},
        {{15.000123, 0.5, -0.0000004}, {"15.0001", "0.5", "0"}},
        {{1749.5612, 0.25}, {"1749.56", "0.25"}},
        {{-1.4013e-41}, {"0"}}, // alone, below the ninth place after the point
        {{0.000123456789}, {"0.000123457"}},
        {{0, -0.0}, {"0", "0"}},
        {{123456.7, 2}, {"123457", "2"}},
        {{-1.2345678e308, 1}, {"-1.23457e+308", "1"}},
        {{NAN, 1.5}, {"nan", "1.5"}},
    };
    for (const group &g : cases) {
        char out[4][24];
        lab_card::figures(g.values.data(), static_cast<int>(g.values.size()), out);
        std::vector<std::string> got(out, out + g.values.size());
        EXPECT_EQ(got, g.shown) << g.shown[0];
    }
}

// duo2d's one impact, taken from the lab as the window takes it, against the recorder's
// --impacts row of the same run: the card's velocities are the row's, to six digits, and
// the pair's momentum is kept.
TEST(LabCard, Duo2dsImpactIsTheRecordersRow)
{
    scratch_folder folder("ballsim_card");
    record::options o{.program = "duo2d", .polls = 481};
    o.impacts_file = folder.path("impacts.csv");
    lab_card::clear();
    lab::listen(lab_card::take, lab::slot::readout);
    int status = -1;
    record::trace_run(o, &status);
    lab::listen(nullptr, lab::slot::readout);
    ASSERT_EQ(status, 0);
    lab_card::at_poll(0);
    const lab_card::frame_impacts &f = lab_card::on_view();
    ASSERT_EQ(f.count, 1);

    std::stringstream csv(folder.read("impacts.csv"));
    std::string header, row;
    std::getline(csv, header);
    ASSERT_TRUE(std::getline(csv, row));
    std::vector<double> r;
    std::stringstream fields(row);
    for (std::string field; std::getline(fields, field, ',');)
        r.push_back(std::strtod(field.c_str(), nullptr));
    ASSERT_EQ(r.size(), 15u);
    EXPECT_EQ(r[0], 416) << "title frame 415";

    std::vector<std::string> card = lines(lab_card::card(f, "the note"));
    ASSERT_GE(card.size(), 13u);
    EXPECT_EQ(card[0], "impact of balls 0 and 1, mass 30 and 20");
    for (const std::string &line : card)
        EXPECT_LT(line.size(), size_t{lab_card::text::width}) << "cut: " << line;
    // before, then after, of each ball: the row's v then u of a, then of b
    const int at[4] = {1, 2, 5, 6};
    const int column[4] = {3, 9, 6, 12};
    for (int k = 0; k < 4; ++k) {
        std::vector<double> v = numbers(card[at[k]].substr(card[at[k]].find('(')));
        ASSERT_EQ(v.size(), 3u) << card[at[k]];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(v[c], r[column[k] + c], 5e-6 * std::max(1.0, std::fabs(r[column[k] + c]))) << card[at[k]];
    }
    EXPECT_EQ(card[11].substr(0, 17), "         change (") << card[11];
    for (double p : numbers(card[11].substr(card[11].find('('))))
        EXPECT_EQ(p, 0) << "an elastic impact keeps the momentum: " << card[11];
    EXPECT_EQ(card[12], "kinetic before 4.175, after 4.175, change 0") << "and its energy";
    EXPECT_EQ(card.back(), "the note");
}

// Two impacts of one frame, the second with the larger loss: it takes the card, the other
// its line; a frame of more than are kept says how many more.
TEST(LabCard, ImpactsByTheirChangeOfKineticEnergy)
{
    lab_card::frame_impacts f;
    // balls 0 and 1 each lose a little speed; balls 2 and 3 stop
    f.at[0] = {{0, 1, {1, 0, 0}, {-1, 0, 0}, {-0.9f, 0, 0}, {0.9f, 0, 0}}, 1, 1, {0, 0, 0}, {2, 0, 0}};
    f.at[1] = {{2, 3, {0, 2, 0}, {0, -2, 0}, {0, 0, 0}, {0, 0, 0}}, 2, 2, {5, 5, 0}, {5, 7, 0}};
    f.count = 2;
    std::vector<std::string> card = lines(lab_card::card(f, ""));
    ASSERT_GE(card.size(), 14u);
    EXPECT_EQ(card[0], "impact 1 of 2: balls 2 and 3, mass 2 and 2");
    EXPECT_EQ(card[3], "       along 2 to 0") << "along the line of centres, a to b";
    EXPECT_EQ(card[4], "       across 0 to 0");
    EXPECT_EQ(card[12], "kinetic before 8, after 0, change -8");
    EXPECT_EQ(card[13], "balls 0 and 1: kinetic 1 to 0.81, change -0.19");
    EXPECT_EQ(card.size(), 14u);

    f.count = lab_card::kept + 5;
    for (int i = 2; i < lab_card::kept; ++i)
        f.at[i] = f.at[0];
    card = lines(lab_card::card(f, "one\ntwo"));
    ASSERT_EQ(card.size(), size_t{lab_card::text::most});
    EXPECT_EQ(card[card.size() - 3].substr(0, 4), "and ");
    EXPECT_EQ(card[card.size() - 2], "one");
    EXPECT_TRUE(lines(lab_card::card(lab_card::frame_impacts{}, "a note")).empty()) << "no impact, no card";
}

// An impact belongs to the frame of the poll after it; a held frame keeps its impacts, a
// run begun anew drops what the old one took after its last poll; nothing is allocated.
TEST(LabCard, EachFrameShowsItsOwnImpacts)
{
    const lab::hit h{-1, -1, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    long before = allocation_counter::count();
    lab_card::clear();
    lab_card::at_poll(0);
    lab_card::take(h);
    lab_card::take(h);
    lab_card::at_poll(1);
    EXPECT_EQ(lab_card::on_view().frame, 1);
    EXPECT_EQ(lab_card::on_view().count, 2);
    lab_card::at_poll(1);
    EXPECT_EQ(lab_card::on_view().count, 2) << "held at frame 1";
    lab_card::at_poll(2);
    EXPECT_EQ(lab_card::on_view().count, 0);
    lab_card::take(h);
    lab_card::at_poll(700); // a run from a checkpoint
    EXPECT_EQ(lab_card::on_view().count, 0);
    EXPECT_EQ(lab_card::on_view().frame, 700);
    for (int i = 0; i < 3 * lab_card::kept; ++i)
        lab_card::take(h);
    lab_card::at_poll(701);
    EXPECT_EQ(lab_card::on_view().count, 3 * lab_card::kept);
    EXPECT_EQ(lab_card::on_view().shown(), lab_card::kept);
    lab_card::text t = lab_card::card(lab_card::on_view(), "");
    EXPECT_GT(t.lines, 0);
    EXPECT_EQ(allocation_counter::count(), before);
}

// A row for each ball, the units once above them, the chosen ball marked and shown even
// past the rows there is room for.
TEST(LabCard, EachBallsFigures)
{
    spatial::koule balls[30];
    for (int i = 0; i < 30; ++i) {
        balls[i].m = 2;
        balls[i].vel = {3, 4, 0};
    }
    balls[29].vel = {0, 0, -1.4013e-41f};
    lab::watch watching(balls);
    std::vector<std::string> t = lines(lab_card::balls(-1, 10));
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t[0], "speed in pixels a frame, mass in the program's units");
    EXPECT_EQ(t[2], " 0              2            5           10           25");
    t = lines(lab_card::balls(29, 10));
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t.back(), ">29             2            0            0            0");
    for (size_t i = 2; i + 1 < t.size(); ++i)
        EXPECT_EQ(t[i][0], ' ') << t[i];
}

} // namespace
