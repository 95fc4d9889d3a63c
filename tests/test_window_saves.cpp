// SPDX-License-Identifier: MIT
// Whole windowed runs under SDL's dummy video driver (window_runs.h): where pictures and
// sessions and the lab's tables are saved, the next impact, and the hint over the picture.
#include "window_runs.h"

namespace swarm2d {
// Declared by hand because the last test passes it to run() as the entry of the swarm2d program.
int main();
}

namespace {

using namespace window_runs;

// At frame 5 the screen and the session are saved; the title names where.
void save_at_five()
{
    if (WindowRuns::too_long())
        return;
    if (WindowRuns::phase == 0 && viewer::frame() >= 5) {
        // The picture and the session are saved in two steps, since a second save could replace
        // the note that the next phase looks for in the title.
        key(SDLK_F5, KMOD_LCTRL);
        WindowRuns::phase = 1;
    } else if (WindowRuns::phase == 1 && look().title.find("saved") != std::string::npos) {
        WindowRuns::at_pause = look(); // the title with the note of the picture
        key(SDLK_F6, KMOD_LCTRL);
        // Queued behind Ctrl+F6, so the session is written before the program reads the Esc and
        // ends.
        key(SDLK_ESCAPE);
        WindowRuns::phase = 2;
    }
}

TEST_F(WindowRuns, PicturesAndSessionsGoToThePicturesFolderOrToSaveDir)
{
    const char *was = std::getenv("HOME");
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    std::string old_home = was ? was : "";
    scratch_folder home("window_home");
    // The folder under test comes from this file: $HOME/Pics, with HOME set to the scratch folder,
    // gives Pics/ballsim inside it. Both variables are redirected so that the user's own settings
    // and pictures stay out of the run.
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
    // The second run shares the process with the first, so the core is reset and the script's
    // phase put back to 0 before it starts.
    core::reset();
    EXPECT_EQ(run(save_at_five), 0);
    save_folder::set("");
    // The listing must match exactly: both files are numbered 0001 again, as the folder is new,
    // and nothing else is written there.
    EXPECT_EQ(chosen.listing(), (std::vector<std::string>{"duo2d-0001.png", "duo2d-0001.session"}));
    // A stat that fails is the pass here. The first run left 0001 in this folder, so a stray
    // second picture would be 0002.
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
            // The frame kept here is the reference for the later phases: 414 is one back from it,
            // 415 is the impact found again, and anything above is the search past it.
            WindowRuns::at_pause = look();
            key(SDLK_F5, KMOD_LCTRL);
            WindowRuns::phase = 2;
        }
        break;
    case 2:
        // The step back waits for the note of the save, so the picture is taken while the impact's
        // frame is still on view.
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
            // No restart happens in this script; the slot holds the look taken where the search
            // gave up.
            WindowRuns::after_restart = look();
            key(SDLK_ESCAPE);
            WindowRuns::phase = 6;
        }
        break;
    default: break;
    }
}

// The whole file as bytes, for comparing pictures. A file that can't be opened gives an empty
// string, so callers check for that first.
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
    // Without this check, two files that could not be read would compare equal.
    EXPECT_FALSE(window.empty());
    EXPECT_TRUE(window == contents(recorded)) << "the picture on view is not the recorder's of frame 415";

    // The third search starts at frame 415 and runs its full length without an impact: 415 + 36000
    // = 36415.
    EXPECT_EQ(after_restart.title_frame, 415 + runs::impact_search);
    EXPECT_NE(after_restart.title.find("no impact in 36000 frames"), std::string::npos) << after_restart.title;
}

// The hint: up at the start, down at a key, up again after a restart, not after a step back.
struct hint_seen {
    // Each starts as the opposite of what the test expects, so a value the script never fills in
    // fails the test.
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
            // Pause serves twice: it is the key that takes the hint down, and it holds the run for
            // the steps that follow.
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
        // Frame 0 with a single reading tells the restarted run from the one before, whose chart
        // had more.
        if (held() && viewer::frame() == 0 && lab_overlay::readings().size() == 1) {
            hints.after_restart = viewer::hint_shown();
            // Two steps forward, to frame 2, so that the step back lands on frame 1 and can't be
            // confused with the start.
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

// Past the readout's span of 600 frames at speed x64, the tables are saved; once the title
// names them, the run, paused at its frame, ends.
void tables_past_600()
{
    if (WindowRuns::too_long())
        return;
    if (WindowRuns::phase == 0) {
        // Six presses reach x64, as 1 doubled six times is 64.
        for (int i = 0; i < 6; ++i)
            key(SDLK_F12, KMOD_LCTRL);
        WindowRuns::phase = 1;
    } else if (WindowRuns::phase == 1 && viewer::frame() >= 700) {
        key(SDLK_d, KMOD_LCTRL);
        // No Pause is sent by this script, so the wait for held() also checks that saving the
        // tables leaves the run paused.
        WindowRuns::phase = 2;
    } else if (WindowRuns::phase == 2 && held() && look().title.find("tables and session") != std::string::npos) {
        WindowRuns::at_pause = look();
        key(SDLK_ESCAPE);
        WindowRuns::phase = 3;
    }
}

// The lines of a table whose first field, a frame, is past `after`; the header kept.
std::string frames_past(const std::string &table, long after)
{
    // Empty only until the first line is added, which is how the header gets through without a
    // frame number. With `after` at 100, the rows kept start at frame 101.
    std::string kept;
    std::istringstream in(table);
    for (std::string line; std::getline(in, line);)
        if (kept.empty() || std::atol(line.c_str()) > after)
            kept += line + "\n";
    return kept;
}

TEST_F(WindowRuns, TheTablesAreTheRecordersOfTheSessionSavedWithThem)
{
    scratch_folder saved("window_tables");
    saved.put("swarm2d-0006.session", "swarm2d\n"); // numbered past the highest of the four kinds
    save_folder::set(saved.path(""));
    phase = 0;
    EXPECT_EQ(run(tables_past_600, nullptr, "swarm2d", swarm2d::main), 0);
    save_folder::set("");
    ASSERT_EQ(phase, 3);
    EXPECT_NE(at_pause.title.find("saved swarm2d-0007 tables and session"), std::string::npos) << at_pause.title;
    const std::vector<std::string> five = {"swarm2d-0006.session", "swarm2d-0007-balls.csv",
                                           "swarm2d-0007-impacts.csv", "swarm2d-0007-lab.csv", "swarm2d-0007.session"};
    // Checked before the recorder runs, since its lab, impacts and balls files go into the same
    // folder.
    ASSERT_EQ(saved.listing(), five);

    std::string command = std::string(BALLSIM_BINARY_DIR) + "/bin/ballsim-record @" +
                          saved.path("swarm2d-0007.session") + " --lab " + saved.path("lab") + " --impacts " +
                          saved.path("impacts") + " --balls " + saved.path("balls");
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string lab = saved.read("swarm2d-0007-lab.csv");
    // One row for each frame, so the newlines less the header's give the number of frames.
    const long frames = static_cast<long>(std::count(lab.begin(), lab.end(), '\n')) - 1;
    EXPECT_EQ(frames, at_pause.title_frame) << "the tables end at the frame on view";
    // Past 600 the readout has dropped its first frames, so a lab table made from the readout
    // alone would come out too short.
    EXPECT_GE(frames, 700);
    EXPECT_TRUE(lab == saved.read("lab")) << "--lab";
    EXPECT_TRUE(saved.read("swarm2d-0007-impacts.csv") == saved.read("impacts")) << "--impacts";
    // Two tables with only a header would match as well, so the size shows that there are impacts
    // in them.
    EXPECT_GT(saved.read("impacts").size(), 200u) << "no impact to compare: pick another run";
    const std::string balls = saved.read("swarm2d-0007-balls.csv");
    // The window's table of balls covers the last 600 frames and the recorder's the whole run, so
    // the recorder's is cut first: at 700 frames, rows 101 to 700 stay.
    EXPECT_TRUE(balls == frames_past(saved.read("balls"), frames - 600)) << "--balls";
    // The header and 20 rows for each of 600 frames: 12001 lines.
    EXPECT_EQ(std::count(balls.begin(), balls.end(), '\n'), 1 + 600 * 20);
}

} // namespace
