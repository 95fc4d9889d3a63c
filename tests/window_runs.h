// SPDX-License-Identifier: MIT
// What the tests of whole windowed runs share: duo2d's window under SDL's dummy video
// driver, driven by key events that a script puts in at the window's event pumps from what
// the window shows (the frame, the pause), never from the clock.
#pragma once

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
namespace swarm2d { int main(); }

namespace window_runs {

// A script gives up and closes the window after this many pumps (minutes of a window).
constexpr int pump_limit = 60000;

using sdl_backend::key;

inline void close_window()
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

inline seen look()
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

inline bool held() { return sdl_backend::program_held(); }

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

    static inline int pumps = 0;
    static inline int phase = 0;
    static inline seen at_pause, after_back, after_restart, at_replay_end;
};

} // namespace window_runs
