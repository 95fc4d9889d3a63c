// SPDX-License-Identifier: MIT
// Whole windowed runs under SDL's dummy video driver (window_runs.h): the lab readout and
// the title after a step back, a restart and a replay's start; Esc while paused; a session
// opened while paused; F1's list.
#include "window_runs.h"

namespace {

using namespace window_runs;

// Run to frame 40 or so, pause, show the readout, one frame back, then restart.
void step_back_then_restart()
{
    if (WindowRuns::too_long())
        return;
    switch (WindowRuns::phase) {
    case 0:
        if (!viewer::paused() && viewer::frame() >= 40) {
            key(SDLK_PAUSE);
            WindowRuns::phase = 1;
        }
        break;
    case 1:
        if (held()) {
            WindowRuns::at_pause = look();
            key(SDLK_F2);
            key(SDLK_LEFT, KMOD_LCTRL);
            WindowRuns::phase = 2;
        }
        break;
    case 2:
        if (held() && viewer::frame() == WindowRuns::at_pause.title_frame - 1) {
            WindowRuns::after_back = look();
            key(SDLK_r, KMOD_LCTRL);
            WindowRuns::phase = 3;
        }
        break;
    case 3:
        // The restart keeps the pause: the new run is held at its first poll.
        if (held() && viewer::frame() == 0 && lab_overlay::readings().size() == 1) {
            WindowRuns::after_restart = look();
            key(SDLK_PAUSE);
            key(SDLK_ESCAPE);
            WindowRuns::phase = 4;
        }
        break;
    default: break;
    }
}

TEST_F(WindowRuns, TheReadoutShowsTheTitlesFrameAfterAStepBackAndARestart)
{
    phase = 0;
    EXPECT_EQ(run(step_back_then_restart), 0);
    ASSERT_EQ(phase, 4);

    EXPECT_GE(at_pause.title_frame, 40);
    EXPECT_EQ(at_pause.readout_frame, at_pause.title_frame);
    EXPECT_EQ(at_pause.line, "frame " + std::to_string(at_pause.title_frame));

    // The re-run passed through every frame up to the one on view, from the start.
    int64_t back = at_pause.title_frame - 1;
    EXPECT_EQ(after_back.readout_frame, back);
    EXPECT_EQ(after_back.line, "frame " + std::to_string(back));
    EXPECT_EQ(after_back.oldest, 0);
    EXPECT_EQ(after_back.readings, back + 1);
    EXPECT_NE(after_back.title.find("frame " + std::to_string(back) + " "), std::string::npos) << after_back.title;
    EXPECT_NE(after_back.title.find("paused"), std::string::npos) << after_back.title;

    EXPECT_EQ(after_restart.readout_frame, 0);
    EXPECT_EQ(after_restart.readings, 1) << "the chart still holds the run before";
    EXPECT_NE(after_restart.title.find("frame 0 "), std::string::npos) << after_restart.title;
    while (viewer::lab_shown()) // through each ball's figures: hidden again for the next test
        viewer::apply(viewer::action::lab);
}

// A replay of 30 polls: held at its end, with a chart of that run alone.
void replay_to_end()
{
    if (WindowRuns::too_long())
        return;
    if (WindowRuns::phase == 0 && held()) {
        WindowRuns::at_replay_end = look();
        key(SDLK_PAUSE);
        key(SDLK_ESCAPE);
        WindowRuns::phase = 1;
    }
}

TEST_F(WindowRuns, AReplayStartsTheChartAgainAndIsHeldAtItsEnd)
{
    session_file::log replay;
    replay.program = "duo2d";
    replay.time = 7;
    replay.polls = 30;
    phase = 0;
    EXPECT_EQ(run(replay_to_end, &replay), 0);
    ASSERT_EQ(phase, 1);
    EXPECT_EQ(at_replay_end.title_frame, 30);
    EXPECT_EQ(at_replay_end.readout_frame, 30);
    EXPECT_EQ(at_replay_end.oldest, 0);
    EXPECT_EQ(at_replay_end.readings, 31);
    EXPECT_NE(at_replay_end.title.find("end of the session"), std::string::npos) << at_replay_end.title;
}

// Pause at frame 20, then Esc: the run goes on until the program reads the Esc and ends.
void escape_while_paused()
{
    if (WindowRuns::too_long())
        return;
    if (WindowRuns::phase == 0 && !viewer::paused() && viewer::frame() >= 20) {
        key(SDLK_PAUSE);
        WindowRuns::phase = 1;
    } else if (WindowRuns::phase == 1 && held()) {
        key(SDLK_ESCAPE);
        WindowRuns::phase = 2;
    }
}

// The last line of the recorder's trace of a session.
std::string last_traced(const session_file::log &run)
{
    std::string file = std::string(BALLSIM_BINARY_DIR) + "/tests/" + run.program + "-esc.session";
    std::FILE *out = std::fopen(file.c_str(), "w");
    EXPECT_TRUE(out && session_file::write(out, run));
    if (out)
        std::fclose(out);
    std::string command = std::string(BALLSIM_BINARY_DIR) + "/bin/ballsim-record @" + file + " --trace -";
    std::FILE *trace = popen(command.c_str(), "r");
    std::string last, line;
    char buffer[512];
    while (trace && std::fgets(buffer, sizeof buffer, trace)) {
        line = buffer;
        if (!line.empty())
            last = line;
    }
    EXPECT_EQ(trace ? pclose(trace) : -1, 0);
    return last;
}

TEST_F(WindowRuns, EscWhilePausedEndsEachProgramAsItsSessionDoes)
{
    for (const record::program &p : record::programs()) {
        SCOPED_TRACE(p.name);
        core::reset();
        phase = 0;
        EXPECT_EQ(run(escape_while_paused, nullptr, p.name, p.entry), 0);
        ASSERT_EQ(phase, 2);
        EXPECT_FALSE(viewer::paused()) << "the run was let go to read the Esc";
        session_file::log kept = input::live().session(p.name);
        ASSERT_FALSE(kept.keys.empty());
        EXPECT_EQ(kept.keys.back().code, 27);
        // Played by the recorder, the session ends by that Esc: the program closes its
        // screen itself, before the poll limit would stop it.
        EXPECT_EQ(last_traced(kept).rfind("closegraph", 0), 0u);
    }
}

// Paused at frame 10 or so, a session of 30 frames is opened, as the page opens one: held
// at its frame 0, the title says so and where it will pause. Then one key there: Esc, which
// cuts the session and ends the run by it; or Tab, which cuts it and is let go with Pause, to
// run past the session's end without a pause there, and end by Pause and Esc at frame 40.
session_file::log opened;
SDL_Keycode key_at_zero;
bool paused_on_the_way;
void open_while_paused()
{
    if (WindowRuns::too_long())
        return;
    switch (WindowRuns::phase) {
    case 0:
        if (!viewer::paused() && viewer::frame() >= 10) {
            key(SDLK_PAUSE);
            WindowRuns::phase = 1;
        }
        break;
    case 1:
        if (held()) {
            runs::replay(opened, 0);
            WindowRuns::phase = 2;
        }
        break;
    case 2:
        // The title is set again at the hold's next tick.
        if (held() && viewer::frame() == 0 && look().title.find("plays to frame") != std::string::npos) {
            WindowRuns::at_pause = look();
            key(key_at_zero);
            if (key_at_zero != SDLK_ESCAPE)
                key(SDLK_PAUSE);
            WindowRuns::phase = 3;
        }
        break;
    case 3:
        if (viewer::frame() > 0 && viewer::frame() < 40 && viewer::paused())
            paused_on_the_way = true;
        if (viewer::frame() >= 40 && !viewer::paused()) {
            key(SDLK_PAUSE);
            WindowRuns::phase = 4;
        }
        break;
    case 4:
        if (held()) {
            key(SDLK_ESCAPE);
            WindowRuns::phase = 5;
        }
        break;
    default: break;
    }
}

TEST_F(WindowRuns, ASessionOpenedWhilePausedSaysWhereItPausesAndAKeyThereCutsIt)
{
    opened = session_file::log{};
    opened.program = "duo2d";
    opened.polls = 30;
    opened.keys = {{12, 'x'}};
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_TAB}) {
        SCOPED_TRACE(k);
        core::reset();
        key_at_zero = k;
        paused_on_the_way = false;
        phase = 0;
        EXPECT_EQ(run(open_while_paused), 0);
        EXPECT_EQ(phase, k == SDLK_ESCAPE ? 3 : 5);
        EXPECT_NE(at_pause.title.find("paused — replay to frame 30"), std::string::npos) << at_pause.title;
        EXPECT_NE(at_pause.title.find("session opened at frame 0, paused: it plays to frame 30"), std::string::npos)
            << at_pause.title;
        EXPECT_FALSE(paused_on_the_way) << "the session cut at frame 0 still paused at its end";
        // Cut at frame 0: the session's x is gone, and the key typed joins two polls on,
        // where the Esc ends the run.
        session_file::log kept = input::live().session("duo2d");
        ASSERT_FALSE(kept.keys.empty());
        EXPECT_EQ(kept.keys[0].poll, 2);
        EXPECT_EQ(kept.keys[0].code, k == SDLK_ESCAPE ? 27 : 9);
        EXPECT_EQ(kept.keys.size(), k == SDLK_ESCAPE ? 1u : 2u);
        if (k == SDLK_ESCAPE) {
            EXPECT_EQ(kept.polls, 2);
        }
    }
}

// F1 pauses while the list is up, Esc then only hides it, and the pause is as it was.
void help_pauses()
{
    if (WindowRuns::too_long())
        return;
    switch (WindowRuns::phase) {
    case 0:
        if (viewer::frame() >= 10) {
            key(SDLK_F1);
            WindowRuns::phase = 1;
        }
        break;
    case 1:
        if (held()) {
            EXPECT_TRUE(viewer::help_shown());
            key(SDLK_ESCAPE);
            WindowRuns::phase = 2;
        }
        break;
    case 2:
        if (!viewer::help_shown()) {
            EXPECT_FALSE(viewer::paused()) << "running before the list, running after it";
            WindowRuns::at_pause = look();
            WindowRuns::phase = 3;
        }
        break;
    case 3:
        if (viewer::frame() > WindowRuns::at_pause.title_frame + 5) {
            key(SDLK_ESCAPE);
            WindowRuns::phase = 4;
        }
        break;
    default: break;
    }
}

TEST_F(WindowRuns, TheListOfKeysPausesAndEscOnlyHidesIt)
{
    phase = 0;
    EXPECT_EQ(run(help_pauses), 0);
    EXPECT_EQ(phase, 4);
}

} // namespace
