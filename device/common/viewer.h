// SPDX-License-Identifier: MIT
// The viewer of a live backend (the window, the web page): one type for its actions, the one
// place that applies them, and the state they change: pause, step and speed, the zoom, the
// overlays shown, the recording, and the title or status text that tells of it all.
// A backend maps its keys and buttons onto actions and does only what is its own: show
// the page, go fullscreen, let the mouse go.
#pragma once

#include <cstdint>
#include <string>

namespace viewer {

enum class action {
#define VIEWER_ACTION(name, effect, site, site_keys, window_keys) name,
#include "device/common/viewer_actions.def"
#undef VIEWER_ACTION
};

// Where the web page has an action: handed to the program's viewer, done by the site's
// own script, or not there yet.
enum class on_site { viewer, script, none };

struct action_info {
    action what;
    const char *name;   // as in the list: "zoom_in"
    const char *effect; // "zoom in, up to 8x"
    on_site site;
};

// Every action, in the list's order.
extern const action_info actions[];
extern const int action_count;
const action_info &about(action a);
// A held key acts again at each of the desktop's repeats (steps, speed, zoom, steps back);
// the others act once a press.
bool repeats(action a);

// What the backend does for the viewer; any of them may be null. The window takes the
// files and the runs of device/common (saving/viewer_desk.h, runs.h); the web page has its own.
struct backend {
    const uint8_t *(*page_on_view)(); // the page as last shown, null before the first
    void (*compose_again)();          // the zoom or an overlay changed
    void (*fullscreen)();
    void (*release_mouse)();
    void (*picture)();
    void (*recording)();              // starts or stops it
    bool (*recording_on)();
    void (*paused)(bool held);        // the pause was toggled: a recording holds or goes on
    void (*save_session)();
    void (*save_data)();              // the run's tables and its session
    void (*restart)();
    void (*step_back)();
    void (*next_impact)();
};

// Called when the screen opens: the program's name for the title, the backend's part.
void start(const char *program, const backend &b);
// The program's end: the overlays go.
void finish();

void apply(action a);

// At each keyboard poll before it is answered: true while the program is to be held there.
// Once false, release() says for how many display refreshes the page is to be shown
// (0: none yet, more frames are due first).
bool holding();
int release();

// The title, or the web page's status line, when it is to be set again (null: it stays); it
// follows the frame at most a few times a second, anything else at once.
const char *title();
// The note that title gave last, "" for none: for a status line that is not the title.
const char *title_note();
// A line the title shows for a few seconds: a file saved, or why it could not be.
void note(const std::string &text);

// Esc pressed while paused, for the program: the run goes on, on view, until the program
// reads it (the codes ahead of it first), and pauses again at the poll after should the
// program go on all the same (one that drops keys while busy). pause_coming: the run goes
// unseen to a frame where it is to pause (a step back, a jump), which the Esc lets go on.
void escape_while_paused(bool pause_coming = false);
void key_read(int code);    // the program read a code from its keyboard
void poll_begins();         // at each keyboard poll, before the pause is asked

// The hint over the picture: up for the first frames of the window and of each new run,
// until a key is pressed or those frames have passed.
void show_hint();
bool hint_shown();
void key_pressed(); // any key, the viewer's or the program's

// The runs' part: the program ran again from its start and is held at frame, the title
// saying why (not held where an Esc let through waits to be read); or a run counts its
// frames from 0: again, the same run made again, keeps an Esc let through.
void hold_at(int64_t frame, const std::string &why);
void count_from_start(bool again = false);

int64_t frame(); // keyboard polls answered
bool paused();
int speed();     // as pacing.h names it
int zoom();      // 1, 2, 4 or 8
bool help_shown();
bool lab_shown();
// The lab readout's action cycles its views: the readout (with the card of the frame's
// impacts), each ball's figures, off.
enum class lab_view { off, readout, balls };
lab_view lab_shown_as();
// The timeline over the picture: while paused, until its action hides it (from then on
// also while paused) or shows it (from then on at any time).
bool timeline_shown();
bool muted();
double pause_ms(unsigned ms); // a program's pause at the speed
bool click_heard();           // at the speed, and not muted

} // namespace viewer
