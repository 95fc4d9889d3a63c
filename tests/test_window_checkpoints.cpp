// SPDX-License-Identifier: MIT
// Going back from a checkpoint is the run from the start, byte for byte: each program
// replays a session of keys and mouse motion to frame 6,000, then jumps to frames drawn at
// random and steps back from them; at each frame the page on view, the lab's figures, the
// readout's chart and the session are held against the same moves with checkpoints off,
// when every run goes again from the start. Then a restart, whose run keeps none of the
// first run's checkpoints, and a cut, after which the frames ahead keep none of theirs.
#include <cstring>
#include <random>

#include "core/canvas.h"
#include "core/lab.h"
#include "device/common/checkpoints.h"
#include "window_runs.h"

namespace {

using namespace window_runs;

constexpr int64_t session_end = 6000;

// What a frame on view holds.
struct capture {
    int64_t frame = -1;
    std::vector<uint8_t> page, on_view;
    lab::reading lab{};
    std::vector<lab_readout::sample> chart;
    session_file::log session;
    int64_t began = -1; // where the run to it began: 0 for the start
};

bool operator==(const lab::reading &a, const lab::reading &b)
{
    return a.balls == b.balls && a.kinetic == b.kinetic && a.px == b.px && a.py == b.py && a.pz == b.pz &&
           a.momentum == b.momentum && a.impacts == b.impacts;
}

capture take(const char *program)
{
    capture c;
    c.frame = viewer::frame();
    const canvas::mode &m = canvas::current();
    const uint8_t *page = canvas::page(canvas::visual_page());
    c.page.assign(page, page + static_cast<size_t>(m.width) * m.height);
    if (const uint8_t *shown = sdl_backend::page_on_view())
        c.on_view.assign(shown, shown + static_cast<size_t>(m.width) * m.height);
    c.lab = lab::read();
    const lab_readout::history &h = lab_overlay::readings();
    for (int i = 0; i < h.size(); ++i)
        c.chart.push_back(h.at(i));
    c.session = input::live().session(program);
    c.began = checkpoints::began_at();
    return c;
}

// A move: a jump to a frame, or a step back (frame -1).
struct plan {
    const char *program = "duo2d";
    std::vector<int64_t> moves;
    size_t next = 0;
    int64_t end = session_end; // where the moves start and finish
    int64_t expected = session_end;
    std::vector<capture> seen;
};

plan p;

void move_through()
{
    if (WindowRuns::too_long())
        return;
    if (!held() || viewer::frame() != p.expected)
        return;
    p.seen.push_back(take(p.program));
    if (p.next == p.moves.size()) {
        // Back at the end of the session, where the run is live again: it ends on Esc.
        if (viewer::frame() != p.end) {
            runs::go_to(p.end);
            p.expected = p.end;
            return;
        }
        key(SDLK_PAUSE);
        key(SDLK_ESCAPE);
        p.expected = -1;
        return;
    }
    int64_t to = p.moves[p.next++];
    if (to < 0) {
        key(SDLK_LEFT, KMOD_LCTRL);
        p.expected = viewer::frame() - 1;
    } else {
        runs::go_to(to);
        p.expected = to;
    }
}

// A session of keys the programs take (never Esc) and mouse motion, drawn from seed.
session_file::log made_session(const char *program, unsigned seed)
{
    std::mt19937 random(seed);
    session_file::log run;
    run.program = program;
    run.time = 1000 + seed;
    run.polls = session_end;
    const uint8_t codes[] = {13, 32, 'a', 'x', '1'};
    int64_t poll = 1;
    while ((poll += 1 + static_cast<int64_t>(random() % 700)) < session_end)
        run.keys.push_back({poll, codes[random() % sizeof codes]});
    for (poll = 1; (poll += 1 + static_cast<int64_t>(random() % 40)) < session_end;)
        run.motion.push_back({poll, static_cast<int>(random() % 41) - 20, static_cast<int>(random() % 41) - 20});
    return run;
}

std::vector<capture> moved(const plan &moves, const session_file::log &session, int (*entry)(), bool kept)
{
    checkpoints::set_enabled(kept);
    p = moves;
    // The session is replayed unseen up to its end and held there.
    WindowRuns::pumps = 0;
    viewer_sdl::start(moves.program, "");
    sdl_backend::set_pump_hook(move_through);
    p.end = p.expected = session.polls;
    EXPECT_EQ(runs::go(moves.program, entry, &session, nullptr,
                       runs::backend{sdl_backend::show_visual_page, sdl_backend::pump}, session.polls),
              0);
    checkpoints::set_enabled(true);
    return p.seen;
}

void expect_same(const std::vector<capture> &from_checkpoints, const std::vector<capture> &from_start)
{
    ASSERT_EQ(from_checkpoints.size(), from_start.size());
    int restored = 0;
    for (size_t i = 0; i < from_start.size(); ++i) {
        const capture &a = from_checkpoints[i], &b = from_start[i];
        SCOPED_TRACE("frame " + std::to_string(b.frame));
        EXPECT_EQ(a.frame, b.frame);
        EXPECT_TRUE(a.page == b.page) << "the visual page";
        EXPECT_TRUE(a.on_view == b.on_view) << "the page on view";
        EXPECT_TRUE(a.lab == b.lab) << "the lab's figures";
        ASSERT_EQ(a.chart.size(), b.chart.size());
        for (size_t s = 0; s < a.chart.size(); ++s) {
            EXPECT_EQ(a.chart[s].frame, b.chart[s].frame);
            EXPECT_TRUE(a.chart[s].reading == b.chart[s].reading) << "the chart at " << b.chart[s].frame;
            EXPECT_EQ(a.chart[s].impacts, b.chart[s].impacts) << "the chart at " << b.chart[s].frame;
        }
        EXPECT_EQ(a.session.time, b.session.time);
        EXPECT_EQ(a.session.polls, b.session.polls);
        ASSERT_EQ(a.session.keys.size(), b.session.keys.size());
        for (size_t k = 0; k < a.session.keys.size(); ++k) {
            EXPECT_EQ(a.session.keys[k].poll, b.session.keys[k].poll);
            EXPECT_EQ(a.session.keys[k].code, b.session.keys[k].code);
        }
        ASSERT_EQ(a.session.motion.size(), b.session.motion.size());
        for (size_t k = 0; k < a.session.motion.size(); ++k) {
            EXPECT_EQ(a.session.motion[k].poll, b.session.motion[k].poll);
            EXPECT_EQ(a.session.motion[k].dx, b.session.motion[k].dx);
            EXPECT_EQ(a.session.motion[k].dy, b.session.motion[k].dy);
        }
        EXPECT_EQ(b.began, 0);
        restored += a.began > 0;
    }
    // Every move past the first checkpoint and the chart's span went on from a checkpoint.
    EXPECT_GE(restored, static_cast<int>(from_start.size()) - 3);
}

// Moves drawn from seed: jumps to frames from the first checkpoint on, steps back from the
// last, and a jump to a frame just past a checkpoint, where the run restores the one before.
std::vector<int64_t> moves_to(int64_t end, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<int64_t> moves;
    for (int i = 0; i < 5; ++i)
        moves.push_back(1601 + static_cast<int64_t>(random() % static_cast<uint64_t>(end - 1601)));
    moves.insert(moves.end(), {-1, -1, -1, 3001, -1, 2605});
    return moves;
}

// A live run at 64 frames a refresh with a key held across frames 1,000 and 2,000 and the
// mouse moved, restarted at frame 1,500; the new run has keys and motion of its own, with
// a key held across its checkpoint at frame 2,000, and pauses at frame 3,500 for the moves.
SDL_Keycode held_key = SDLK_RETURN;
int live_phase = 0;

void key_edge(SDL_Keycode sym, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

void mouse_moved(int dx, int dy)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    SDL_PushEvent(&e);
}

void live_then_moves()
{
    if (live_phase == 7)
        return move_through();
    if (WindowRuns::too_long())
        return;
    int64_t f = viewer::frame();
    switch (live_phase) {
    case 0:
        for (int i = 0; i < 6; ++i)
            key(SDLK_F12, KMOD_LCTRL);
        key_edge(SDLK_RETURN, true);
        live_phase = 1;
        break;
    case 1:
        if (f >= 1100) {
            key_edge(SDLK_RETURN, false);
            key(SDLK_r, KMOD_LCTRL);
            live_phase = 2;
        } else if (f >= 200 && f < 600) {
            mouse_moved(3, -2);
        }
        break;
    case 2:
        if (f < 1000) // the new run
            live_phase = 3;
        break;
    case 3:
        if (f >= 300 && f < 900)
            mouse_moved(-5, 7);
        if (f >= 1900) {
            key_edge(held_key, true);
            live_phase = 4;
        }
        break;
    case 4:
        if (f >= 2100) {
            key_edge(held_key, false);
            live_phase = 5;
        }
        break;
    case 5:
        if (f >= 3500) {
            key(SDLK_PAUSE);
            live_phase = 6;
        }
        break;
    case 6:
        if (held()) {
            p.end = p.expected = f;
            live_phase = 7;
            move_through();
        }
        break;
    default: break;
    }
}

TEST_F(WindowRuns, GoingBackInALiveRunAfterARestartIsItsRunFromTheStart)
{
    const SDL_Keycode keys[] = {SDLK_RETURN, SDLK_DOWN};
    const char *programs[] = {"table3d", "swarm2d"};
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(programs[c]);
        held_key = keys[c];
        live_phase = 0;
        plan moves;
        moves.program = programs[c];
        moves.moves = moves_to(3500, 17u + static_cast<unsigned>(c));
        p = moves;
        pumps = 0;
        viewer_sdl::start(moves.program, "");
        sdl_backend::set_pump_hook(live_then_moves);
        int (*entry)() = nullptr;
        for (const record::program &program : record::programs())
            if (std::strcmp(program.name, programs[c]) == 0)
                entry = program.entry;
        EXPECT_EQ(runs::go(moves.program, entry, nullptr, nullptr,
                           runs::backend{sdl_backend::show_visual_page, sdl_backend::pump}),
                  0);
        ASSERT_EQ(live_phase, 7);
        std::vector<capture> from_checkpoints = p.seen;
        ASSERT_FALSE(from_checkpoints.empty());
        // The run's own session, replayed to where it paused, and the same moves from there.
        session_file::log session = from_checkpoints.front().session;
        moves.end = session.polls;
        EXPECT_FALSE(session.keys.empty());
        EXPECT_FALSE(session.motion.empty());
        std::vector<capture> from_start = moved(moves, session, entry, false);
        expect_same(from_checkpoints, from_start);
    }
}

class Checkpoints : public WindowRuns, public ::testing::WithParamInterface<record::program> {};

TEST_P(Checkpoints, GoingBackIsTheRunFromTheStart)
{
    const record::program &program = GetParam();
    auto seed = static_cast<unsigned>(std::strlen(program.name)) * 7919u + static_cast<unsigned>(program.name[0]);
    plan moves;
    moves.program = program.name;
    moves.moves = moves_to(session_end, seed);
    session_file::log session = made_session(program.name, seed);
    std::vector<capture> from_checkpoints = moved(moves, session, program.entry, true);
    std::vector<capture> from_start = moved(moves, session, program.entry, false);
    ASSERT_EQ(from_start.size(), moves.moves.size() + 2);
    expect_same(from_checkpoints, from_start);
}

INSTANTIATE_TEST_SUITE_P(Programs, Checkpoints, ::testing::ValuesIn(record::programs().begin(), record::programs().end()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// Back to frame 2,500 of a session of 6,000, where a key cuts the frames ahead; the run goes
// on live to frame 4,300 or so and pauses for the moves, which go back past frame 3,000:
// its checkpoint is the new input's, not the one the session's replay left.
int cut_phase = 0;

void cut_then_moves()
{
    if (cut_phase == 4)
        return move_through();
    if (WindowRuns::too_long())
        return;
    int64_t f = viewer::frame();
    switch (cut_phase) {
    case 0:
        if (held() && f == session_end) {
            runs::go_to(2500);
            cut_phase = 1;
        }
        break;
    case 1:
        if (held() && f == 2500) {
            key(SDLK_RETURN);
            for (int i = 0; i < 6; ++i)
                key(SDLK_F12, KMOD_LCTRL);
            key(SDLK_PAUSE);
            cut_phase = 2;
        }
        break;
    case 2:
        if (!viewer::paused() && f >= 4300) {
            key(SDLK_PAUSE);
            cut_phase = 3;
        }
        break;
    case 3:
        if (held()) {
            p.end = p.expected = f;
            cut_phase = 4;
            move_through();
        }
        break;
    default: break;
    }
}

TEST_F(WindowRuns, ACutDropsTheCheckpointsAfterIt)
{
    session_file::log session = made_session("swarm2d", 28);
    plan moves;
    moves.program = "swarm2d";
    moves.moves = {4000, 3700, -1, 3100};
    p = moves;
    cut_phase = 0;
    pumps = 0;
    viewer_sdl::start("swarm2d", "");
    sdl_backend::set_pump_hook(cut_then_moves);
    EXPECT_EQ(runs::go("swarm2d", swarm2d::main, &session, nullptr,
                       runs::backend{sdl_backend::show_visual_page, sdl_backend::pump}, session_end),
              0);
    ASSERT_EQ(cut_phase, 4);
    std::vector<capture> from_checkpoints = p.seen;
    ASSERT_FALSE(from_checkpoints.empty());
    session_file::log cut = from_checkpoints.front().session;
    ASSERT_LT(cut.polls, session_end) << "the run was not cut";
    moves.end = cut.polls;
    expect_same(from_checkpoints, moved(moves, cut, swarm2d::main, false));
}

} // namespace
