// SPDX-License-Identifier: MIT
// The viewer's actions as one place applies them: what each changes in the viewer's state
// and which of the backend's hooks it calls, on a table of actions from a known state.
#include <gtest/gtest.h>

#include <string>

#include "device/common/viewer.h"

namespace {

using viewer::action;

// Global because the hooks capture nothing; a test that compares it must clear it first, since it
// only grows.
std::string called; // the hooks called since the last look, by their first letter

// Each hook appends one letter, so the string keeps the order of the calls and how often each
// came: "Hcc" is the paused hook with true, then compose_again twice.
viewer::backend recording_hooks()
{
    viewer::backend b{};
    b.compose_again = [] { called += 'c'; };
    b.fullscreen = [] { called += 'f'; };
    b.release_mouse = [] { called += 'm'; };
    b.picture = [] { called += 'p'; };
    b.recording = [] { called += 'r'; };
    // The letter tells the direction as well: H when the hook is passed true, G when passed false.
    b.paused = [](bool held) { called += held ? 'H' : 'G'; };
    b.save_session = [] { called += 's'; };
    b.save_data = [] { called += 'd'; };
    // A capital, to keep it apart from the r of recording.
    b.restart = [] { called += 'R'; };
    b.step_back = [] { called += 'b'; };
    b.next_impact = [] { called += 'i'; };
    return b;
}

// The order of the fields is the order of the values in the table's rows; muted comes last with a
// default, so that only the mute row has to give it.
struct state {
    bool paused;
    int speed, zoom;
    bool help, lab, muted = false;
    // Compares every field, so a row also fails when its action changes something besides its own
    // state.
    bool operator==(const state &) const = default;
};

// The timeline is not part of this, so its row in the table is checked by its hook alone.
state now()
{
    return {viewer::paused(), viewer::speed(), viewer::zoom(), viewer::help_shown(), viewer::lab_shown(), viewer::muted()};
}

TEST(ViewerActions, EachChangesItsOwnStateAndCallsItsOwnHook)
{
    static const struct {
        action what;
        state after; // from running at speed 1, zoom 2, nothing shown
        const char *hooks;
    } cases[] = {
        {action::pause, {true, 1, 2, false, false}, "Hc"}, // the timeline comes with the pause
        {action::step, {false, 1, 2, false, false}, ""}, // only while paused
        {action::step_back, {false, 1, 2, false, false}, "b"},
        {action::next_impact, {false, 1, 2, false, false}, "i"},
        {action::slower, {false, 0, 2, false, false}, ""},
        {action::faster, {false, 2, 2, false, false}, ""},
        {action::normal, {false, 0, 1, false, false}, "c"},
        {action::zoom_in, {false, 1, 4, false, false}, "c"},
        {action::zoom_out, {false, 1, 1, false, false}, "c"},
        {action::picture, {false, 1, 2, false, false}, "p"},
        {action::recording, {false, 1, 2, false, false}, "r"},
        {action::save_session, {false, 1, 2, false, false}, "s"},
        {action::data, {false, 1, 2, false, false}, "d"},
        {action::restart, {false, 1, 2, false, false}, "R"},
        {action::help, {true, 1, 2, true, false}, "Hcc"}, // paused while the list is read
        {action::lab, {false, 1, 2, false, true}, "c"},
        {action::fullscreen, {false, 1, 2, false, false}, "f"},
        {action::release_mouse, {false, 1, 2, false, false}, "m"},
        {action::mute, {false, 1, 2, false, false, true}, ""},
        {action::timeline, {false, 1, 2, false, false}, "c"},
    };
    ASSERT_EQ(std::size(cases), static_cast<size_t>(viewer::action_count)) << "an action of the list is not in the table";
    viewer::start("duo2d", recording_hooks());
    for (const auto &c : cases) {
        // Running, speed 1 (exponent 1), zoom 2, no overlay.
        viewer::apply(action::normal);
        // normal has just put speed at 0 and zoom at 1, so one step of each gives 1 and 2 whatever
        // the last row left: zoom 4 goes to 1, then 2.
        viewer::apply(action::faster);
        viewer::apply(action::zoom_in);
        // pause, help, mute and timeline toggle, so each is applied only when its state is on;
        // applied blindly it would turn it on.
        if (viewer::paused())
            viewer::apply(action::pause);
        if (viewer::help_shown())
            viewer::apply(action::help);
        // Repeated until the lab is gone, as one action need not be enough to hide it.
        while (viewer::lab_shown())
            viewer::apply(action::lab);
        if (viewer::muted())
            viewer::apply(action::mute);
        // Asked once the pause is undone: while paused the timeline can be up just for the pause,
        // and the action would then hide it for later pauses too.
        if (viewer::timeline_shown())
            viewer::apply(action::timeline);
        // The set-up above calls hooks too, such as compose_again from normal, and those letters
        // must not count for the row.
        called.clear();
        viewer::apply(c.what);
        const viewer::action_info &info = viewer::about(c.what);
        EXPECT_EQ(now(), c.after) << info.name;
        EXPECT_EQ(called, c.hooks) << info.name;
    }
    viewer::start("duo2d", viewer::backend{});
    viewer::apply(action::pause); // a backend without hooks: nothing to call, nothing breaks
    viewer::apply(action::picture);
    EXPECT_TRUE(viewer::paused());
    // The viewer's state outlives the test, so it is left running, at speed 0 and zoom 1.
    viewer::apply(action::pause);
    viewer::apply(action::normal);
}

TEST(ViewerActions, TheTimelineIsUpWhilePausedUntilItsActionShowsItAlwaysOrHidesIt)
{
    // Up while paused (as a window opens) or always: the action hides it.
    viewer::start("duo2d", viewer::backend{});
    // Paused, the timeline is up in both of its showing modes, so a single action is enough to
    // hide it from either.
    if (!viewer::paused())
        viewer::apply(action::pause);
    if (viewer::timeline_shown())
        viewer::apply(action::timeline);
    // Starts from paused, so the three values resume, pause and resume again, checking both
    // changes.
    for (bool paused : {false, true, false}) {
        if (viewer::paused() != paused)
            viewer::apply(action::pause);
        EXPECT_FALSE(viewer::timeline_shown()) << "hidden, and so also while paused: " << paused;
    }
    viewer::apply(action::timeline);
    for (bool paused : {false, true, false}) {
        if (viewer::paused() != paused)
            viewer::apply(action::pause);
        EXPECT_TRUE(viewer::timeline_shown()) << "shown, and so also while running: " << paused;
    }
    viewer::apply(action::pause);
    viewer::apply(action::timeline);
    EXPECT_FALSE(viewer::timeline_shown()) << "hidden while paused";
    viewer::apply(action::pause);
}

TEST(ViewerActions, APausedStepLetsOneFrameThroughAndTheTitleTellsThePause)
{
    viewer::start("duo2d", viewer::backend{});
    viewer::apply(action::pause);
    EXPECT_TRUE(viewer::holding());
    viewer::apply(action::step);
    EXPECT_FALSE(viewer::holding());
    // Taken as a base because the count need not start at 0 here.
    int64_t frame = viewer::frame();
    // Letting the frame through uses up the step, so the viewer holds again right after.
    EXPECT_EQ(viewer::release(), 1);
    EXPECT_EQ(viewer::frame(), frame + 1);
    EXPECT_TRUE(viewer::holding());
    const char *title = viewer::title();
    ASSERT_NE(title, nullptr);
    // Matches only up to the pause, so whatever the title adds after it does not matter.
    EXPECT_NE(std::string(title).find("duo2d — frame " + std::to_string(frame + 1) + " — F1: keys — paused"),
              std::string::npos)
        << title;
    viewer::apply(action::pause);
}

} // namespace
