// SPDX-License-Identifier: MIT
// Whole windowed runs under SDL's dummy video driver, driven by key events put in at the
// window's event pumps from what the window shows (the frame, the pause), never from the
// clock: the lab readout and the title after a step back, a restart and a replay's start.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/reset.h"
#include "device/common/input_latch.h"
#include "device/common/lab_readout.h"
#include "device/common/runs.h"
#include "device/common/saving/save_folder.h"
#include "device/common/session_file.h"
#include "device/common/viewer.h"
#include "device/record/programs.h"
#include "device/sdl/lab_overlay.h"
#include "device/sdl/sdl_backend.h"
#include "device/sdl/viewer_sdl.h"
#include "scratch_folder.h"
#include "testing/sdl_backend_testing.h"

namespace duo2d { int main(); }

namespace {

// A script gives up and closes the window after this many pumps (minutes of a window).
constexpr int pump_limit = 60000;

void key(SDL_Keycode sym, uint16_t mod = 0)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void close_window()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// What the window showed when the script looked.
struct seen {
    int64_t title_frame = -1;  // the viewer's count, which the title shows
    int64_t readout_frame = -1; // the newest reading, as the readout names it
    int64_t oldest = -1;        // the chart's first frame
    int readings = 0;
    std::string line, title;
};

seen look()
{
    seen s;
    s.title_frame = viewer::frame();
    const lab_readout::history &h = lab_overlay::readings();
    s.readings = h.size();
    if (h.size() > 0) {
        s.readout_frame = h.newest().frame;
        s.oldest = h.at(0).frame;
        s.line = lab_readout::describe(h.newest()).line[0];
    }
    if (SDL_Window *w = sdl_backend::window())
        s.title = SDL_GetWindowTitle(w);
    return s;
}

bool held() { return sdl_backend::program_held(); }

class WindowRuns : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void SetUp() override
    {
        core::reset();
        viewer_sdl::start("duo2d", "");
        ASSERT_FALSE(viewer::paused());
    }
    void TearDown() override { sdl_backend::set_pump_hook(nullptr); }

    static int run(void (*script)(), const session_file::log *replay = nullptr, const char *program = "duo2d",
                   int (*entry)() = duo2d::main)
    {
        pumps = 0;
        viewer_sdl::start(program, "");
        sdl_backend::set_pump_hook(script);
        return runs::go(program, entry, replay, nullptr, runs::backend{sdl_backend::show_visual_page, sdl_backend::pump});
    }
    // True once the script has run too long: it fails and ends the program.
    static bool too_long()
    {
        if (++pumps < pump_limit)
            return false;
        ADD_FAILURE() << "the script did not reach its end";
        sdl_backend::set_pump_hook(nullptr);
        close_window();
        return true;
    }

    static int pumps;
    static int phase;
    static seen at_pause, after_back, after_restart, at_replay_end;
};

int WindowRuns::pumps = 0;
int WindowRuns::phase = 0;
seen WindowRuns::at_pause, WindowRuns::after_back, WindowRuns::after_restart, WindowRuns::at_replay_end;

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
    viewer::apply(viewer::action::lab); // hidden again for the next test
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

// At frame 5 the screen and the session are saved; the title names where.
void save_at_five()
{
    if (WindowRuns::too_long())
        return;
    if (WindowRuns::phase == 0 && viewer::frame() >= 5) {
        key(SDLK_F5, KMOD_LCTRL);
        WindowRuns::phase = 1;
    } else if (WindowRuns::phase == 1 && look().title.find("saved") != std::string::npos) {
        WindowRuns::at_pause = look(); // the title with the note of the picture
        key(SDLK_F6, KMOD_LCTRL);
        key(SDLK_ESCAPE);
        WindowRuns::phase = 2;
    }
}

TEST_F(WindowRuns, PicturesAndSessionsGoToThePicturesFolderOrToSaveDir)
{
    const char *was = std::getenv("HOME");
    std::string old_home = was ? was : "";
    scratch_folder home("window_home");
    home.put("user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pics\"\n");
    setenv("HOME", home.path("").c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.path("").c_str(), 1);
    phase = 0;
    EXPECT_EQ(run(save_at_five), 0);
    EXPECT_EQ(phase, 2);
    std::string folder = home.path("") + "/Pics/ballsim";
    EXPECT_NE(at_pause.title.find("saved " + folder + "/duo2d-0001.png"), std::string::npos) << at_pause.title;
    struct stat st {};
    EXPECT_EQ(stat((folder + "/duo2d-0001.png").c_str(), &st), 0);
    EXPECT_EQ(stat((folder + "/duo2d-0001.session").c_str(), &st), 0);

    scratch_folder chosen("window_save_dir");
    save_folder::set(chosen.path(""));
    phase = 0;
    core::reset();
    EXPECT_EQ(run(save_at_five), 0);
    save_folder::set("");
    EXPECT_EQ(chosen.listing(), (std::vector<std::string>{"duo2d-0001.png", "duo2d-0001.session"}));
    EXPECT_NE(stat((folder + "/duo2d-0002.png").c_str(), &st), 0) << "saved in the pictures folder too";
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", old_home.c_str(), 1);
}

// From the start, on to the impact; its picture saved; one back; on to it again; on past it.
void next_impacts()
{
    if (WindowRuns::too_long())
        return;
    switch (WindowRuns::phase) {
    case 0:
        key(SDLK_i, KMOD_LCTRL);
        WindowRuns::phase = 1;
        break;
    case 1:
        if (held()) {
            WindowRuns::at_pause = look();
            key(SDLK_F5, KMOD_LCTRL);
            WindowRuns::phase = 2;
        }
        break;
    case 2:
        if (look().title.find("saved") != std::string::npos) {
            key(SDLK_LEFT, KMOD_LCTRL);
            WindowRuns::phase = 3;
        }
        break;
    case 3:
        if (held() && viewer::frame() == WindowRuns::at_pause.title_frame - 1) {
            WindowRuns::after_back = look();
            key(SDLK_i, KMOD_LCTRL);
            WindowRuns::phase = 4;
        }
        break;
    case 4:
        if (held() && viewer::frame() == WindowRuns::at_pause.title_frame) {
            key(SDLK_i, KMOD_LCTRL);
            WindowRuns::phase = 5;
        }
        break;
    case 5:
        if (held() && viewer::frame() > WindowRuns::at_pause.title_frame) {
            WindowRuns::after_restart = look();
            key(SDLK_ESCAPE);
            WindowRuns::phase = 6;
        }
        break;
    default: break;
    }
}

std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(WindowRuns, NextImpactPausesOnTheFrameAfterItAndSaysWhenNoneCame)
{
    scratch_folder saved("window_impact");
    save_folder::set(saved.path(""));
    phase = 0;
    EXPECT_EQ(run(next_impacts), 0);
    save_folder::set("");
    ASSERT_EQ(phase, 6);

    // duo2d's one impact comes in the frame before its 416th poll: the title counts 415.
    EXPECT_EQ(at_pause.title_frame, 415);
    EXPECT_NE(at_pause.title.find("impact at frame 415"), std::string::npos) << at_pause.title;
    EXPECT_EQ(after_back.title_frame, 414);
    std::string recorded = saved.path("recorded.png");
    std::string command = std::string(BALLSIM_BINARY_DIR) + "/bin/ballsim-record duo2d --polls 415 --png " + recorded;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string window = contents(saved.path("duo2d-0001.png"));
    EXPECT_FALSE(window.empty());
    EXPECT_TRUE(window == contents(recorded)) << "the picture on view is not the recorder's of frame 415";

    EXPECT_EQ(after_restart.title_frame, 415 + runs::impact_search);
    EXPECT_NE(after_restart.title.find("no impact in 36000 frames"), std::string::npos) << after_restart.title;
}

// The hint: up at the start, down at a key, up again after a restart, not after a step back.
struct hint_seen {
    bool at_start = false, after_key = true, after_restart = false, after_back = true;
} hints;

void hint_script()
{
    if (WindowRuns::too_long())
        return;
    switch (WindowRuns::phase) {
    case 0:
        if (viewer::frame() >= 2) {
            hints.at_start = viewer::hint_shown();
            key(SDLK_PAUSE);
            WindowRuns::phase = 1;
        }
        break;
    case 1:
        if (held()) {
            hints.after_key = viewer::hint_shown();
            key(SDLK_r, KMOD_LCTRL);
            WindowRuns::phase = 2;
        }
        break;
    case 2:
        if (held() && viewer::frame() == 0 && lab_overlay::readings().size() == 1) {
            hints.after_restart = viewer::hint_shown();
            key(SDLK_RIGHT, KMOD_LCTRL);
            key(SDLK_RIGHT, KMOD_LCTRL);
            WindowRuns::phase = 3;
        }
        break;
    case 3:
        if (held() && viewer::frame() == 2) {
            key(SDLK_LEFT, KMOD_LCTRL);
            WindowRuns::phase = 4;
        }
        break;
    case 4:
        if (held() && viewer::frame() == 1) {
            hints.after_back = viewer::hint_shown();
            key(SDLK_PAUSE);
            WindowRuns::phase = 5;
        }
        break;
    case 5:
        // Past the frames the run had reached, its input is live again.
        if (viewer::frame() > 3) {
            key(SDLK_ESCAPE);
            WindowRuns::phase = 6;
        }
        break;
    default: break;
    }
}

TEST_F(WindowRuns, TheHintShowsAtTheStartAndAfterARestartNotAfterAStepBack)
{
    phase = 0;
    EXPECT_EQ(run(hint_script), 0);
    ASSERT_EQ(phase, 6);
    EXPECT_TRUE(hints.at_start);
    EXPECT_FALSE(hints.after_key);
    EXPECT_TRUE(hints.after_restart);
    EXPECT_FALSE(hints.after_back);
}

} // namespace
