// SPDX-License-Identifier: MIT
#include "device/common/viewer.h"

#include <chrono>
#include <cstring>

#include "device/common/input_latch.h"
#include "device/common/pacing.h"
#include "device/common/view.h"

namespace viewer {

const action_info actions[] = {
#define VIEWER_ACTION(name, effect, site, site_keys, window_keys)                                          \
    {action::name, #name, effect,                                                                          \
     std::strcmp(site, "viewer") == 0   ? on_site::viewer                                                 \
     : std::strcmp(site, "script") == 0 ? on_site::script                                                 \
                                        : on_site::none},
#include "device/common/viewer_actions.def"
#undef VIEWER_ACTION
};
const int action_count = static_cast<int>(sizeof actions / sizeof actions[0]);

const action_info &about(action a) { return actions[static_cast<int>(a)]; }

// The toggles (pause, help, lab, mute) are not among these: applied twice, they undo themselves.
bool repeats(action a)
{
    return a == action::step || a == action::step_back || a == action::slower || a == action::faster ||
           a == action::zoom_in || a == action::zoom_out;
}

namespace {

constexpr int64_t hint_frames = 360; // six seconds at speed 1

struct viewer_state {
    const char *program = "ballsim";
    backend hooks;
    pacing::pacer pace;
    int zoom = 1;
    bool help_up = false, muted = false;
    lab_view lab = lab_view::off;
    // The timeline is up while paused until its action hides it, and then not even then;
    // shown by its action, it is up at any time.
    enum class timeline { while_paused, always, never } line = timeline::while_paused;
    // Means something only while help_up is true; it is taken anew each time the list opens.
    bool paused_before_help = false;
    int64_t hint_until = -1; // the frame at which the hint goes down; -1: it is down
    // Goes from none to waiting when escape_while_paused() lifts the pause, to read when
    // key_read() sees the Esc, and back to none at the next poll_begins(), which pauses again.
    enum class escape { none, waiting, read } esc = escape::none; // an Esc let through a pause
    view::title_clock title;
};

viewer_state v;

// A steady clock, so that setting the system's time neither cuts a note short nor holds the title
// back.
double seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void compose_again()
{
    if (v.hooks.compose_again)
        v.hooks.compose_again();
}

// A backend may leave a hook null; the action then does nothing.
void call(void (*hook)())
{
    if (hook)
        hook();
}

} // namespace

void start(const char *program, const backend &b)
{
    // Only the pointer is kept, so the string must live as long as titles are made from it.
    v.program = program;
    v.hooks = b;
}

void finish() { v.help_up = false; }

void apply(action a)
{
    switch (a) {
    case action::pause:
        v.pace.toggle_pause();
        if (v.hooks.paused)
            v.hooks.paused(v.pace.paused());
        compose_again(); // the timeline comes or goes with the pause
        break;
    case action::step: v.pace.step(); break;
    case action::step_back: call(v.hooks.step_back); break;
    case action::next_impact: call(v.hooks.next_impact); break;
    case action::slower: v.pace.slower(); break;
    case action::faster: v.pace.faster(); break;
    case action::normal:
        v.pace.normal_speed();
        v.zoom = 1;
        compose_again();
        break;
    case action::zoom_in:
        v.zoom = view::zoom_in(v.zoom);
        compose_again();
        break;
    case action::zoom_out:
        v.zoom = view::zoom_out(v.zoom);
        compose_again();
        break;
    case action::picture: call(v.hooks.picture); break;
    case action::recording: call(v.hooks.recording); break;
    case action::save_session: call(v.hooks.save_session); break;
    case action::data: call(v.hooks.save_data); break;
    case action::restart: call(v.hooks.restart); break;
    case action::help:
        // The list pauses the run while it is read, and leaves the pause as it found it.
        v.help_up = !v.help_up;
        if (v.help_up)
            v.paused_before_help = v.pace.paused();
        if (v.pace.paused() != (v.help_up || v.paused_before_help))
            apply(action::pause);
        compose_again();
        break;
    case action::lab:
        // readout, then each ball's figures, then off
        v.lab = v.lab == lab_view::off ? lab_view::readout : v.lab == lab_view::readout ? lab_view::balls : lab_view::off;
        compose_again();
        break;
    case action::fullscreen: call(v.hooks.fullscreen); break;
    case action::release_mouse: call(v.hooks.release_mouse); break;
    case action::mute: v.muted = !v.muted; break;
    case action::timeline:
        v.line = timeline_shown() ? viewer_state::timeline::never : viewer_state::timeline::always;
        compose_again();
        break;
    }
}

void escape_while_paused(bool pause_coming)
{
    if (v.pace.paused())
        apply(action::pause);
    else if (!pause_coming)
        return;
    v.esc = viewer_state::escape::waiting;
}

void key_read(int code)
{
    // Other keys read meanwhile leave the wait as it is; 27 is the code of Esc.
    if (v.esc == viewer_state::escape::waiting && code == 27)
        v.esc = viewer_state::escape::read;
}

void poll_begins()
{
    if (v.esc != viewer_state::escape::read)
        return;
    v.esc = viewer_state::escape::none;
    // Pausing here and not in key_read() lets the run go on from reading the Esc to its next poll.
    // The check matters because the action is a toggle: a pause made in between would be lifted.
    if (!v.pace.paused())
        apply(action::pause);
}

bool holding() { return v.pace.holding(); }

int release()
{
    int refreshes = v.pace.release();
    // Looked at after the pacer's release, so that the frame is the current one: a hint shown at
    // frame 100 goes down once the count reaches 460.
    if (v.hint_until >= 0 && v.pace.frame() >= v.hint_until) {
        v.hint_until = -1;
        compose_again();
    }
    return refreshes;
}

void show_hint()
{
    // Shown again while it is up, the hint gets its full time anew.
    v.hint_until = v.pace.frame() + hint_frames;
    compose_again();
}

bool hint_shown() { return v.hint_until >= 0; }

void key_pressed()
{
    // Without this return, each key would have the picture composed again even with no hint up.
    if (v.hint_until < 0)
        return;
    v.hint_until = -1;
    compose_again();
}

const char *title()
{
    bool recording = v.hooks.recording_on && v.hooks.recording_on();
    // A replay while the latch plays a script: a session's input up to its last poll, or
    // after going back the run's own up to the frame it had reached; from the poll where
    // the script is used up, or a key typed cuts it, the run is live.
    const input::latch &in = input::live();
    view::view_state state{v.pace.frame(), v.pace.paused(), v.pace.speed(), v.zoom, recording, v.muted,
                           in.playing() ? in.reached() : -1};
    return v.title.update(v.program, state, seconds());
}

const char *title_note() { return v.title.shown_note(); }

void note(const std::string &text) { v.title.note(text.c_str(), seconds()); }

void hold_at(int64_t frame, const std::string &why)
{
    v.pace.go_to(frame);
    if (!v.pace.paused() && v.esc == viewer_state::escape::none)
        apply(action::pause);
    compose_again(); // the timeline's mark, at the frame held
    note(why);
}

void count_from_start(bool again)
{
    v.pace.go_to(0);
    if (!again)
        v.esc = viewer_state::escape::none; // an Esc let through is the run's that read it
}

int64_t frame() { return v.pace.frame(); }
bool paused() { return v.pace.paused(); }
int speed() { return v.pace.speed(); }
int zoom() { return v.zoom; }
bool help_shown() { return v.help_up; }
bool lab_shown() { return v.lab != lab_view::off; }
lab_view lab_shown_as() { return v.lab; }
bool timeline_shown()
{
    return v.line == viewer_state::timeline::always || (v.line == viewer_state::timeline::while_paused && v.pace.paused());
}
double pause_ms(unsigned ms) { return pacing::pause_ms(v.pace.speed(), ms); }
bool click_heard() { return !v.muted && pacing::click_heard(v.pace.speed()); }
bool muted() { return v.muted; }

} // namespace viewer
