// SPDX-License-Identifier: MIT
// The readout's two other views, made here once for the window and the web page: the impact
// card, which shows the pairs that met in the frame on view, and each ball's figures. Only
// the rows of text; where and how large they are drawn is the backend's.
//
// The frame's impacts come from the lab's listener: each is kept as its routine ends, with
// the pair's masses and centres read then, and a keyboard poll makes those since the poll
// before the impacts of the frame it holds. Only that frame's are kept, in a fixed buffer;
// a step or a jump back runs the program again from a checkpoint before the frame it goes
// to, and so that frame's impacts are found anew on the way.
#pragma once

#include <cstdint>

#include "core/lab.h"

namespace lab_card {

constexpr int kept = 64; // impacts kept of one frame; more are counted, not kept

// One impact as the card reads it: the lab's hit with each ball's mass and centre.
struct impact {
    lab::hit hit;
    double ma, mb;
    bod pa, pb;
};

struct frame_impacts {
    int64_t frame = -1; // numbered as the title numbers it; -1 before the first poll
    int count = 0;      // those of the frame, kept or not
    impact at[kept] = {};
    int shown() const { return count < kept ? count : kept; }
};

// Takes an impact, for the lab's readout listener (lab::listen(take, lab::slot::readout)).
void take(const lab::hit &h);
// At each keyboard poll before it is answered: the impacts taken since the poll before are
// those of the frame it holds, `polls` answered. A run begun anew (a frame that does not
// follow) drops those taken before it.
void at_poll(int64_t polls);
// The impacts of the frame on view.
const frame_impacts &on_view();
// Forgets every impact, as at the start of a run.
void clear();

// Lines of text, each at most `width` characters.
struct text {
    static constexpr int most = 40;
    static constexpr int width = 60;
    int lines = 0;
    int note_first = most; // the first of the note's lines, most for none
    char line[most][width + 4];
};

// The impact card of a frame: the impact with the largest change of the pair's kinetic
// energy in full (each ball's mass, its velocity before and after with their parts along
// and across the line of centres, the pair's momentum and kinetic energy before and after
// and their change), then each further one in a line, largest change first, as many as
// room allows, then the program's note. No lines when the frame has no impact.
text card(const frame_impacts &f, const char *note);

// Each ball's figures: the units once, then a row for each ball (mass, speed, momentum,
// kinetic energy), the chosen one (-1 for none) marked and always among those shown, with
// as many others as fit in `rows` lines.
text balls(int chosen, int rows);

// The lines the readout shows under its charts, in the window and on the web page alike:
// each ball's figures (`balls`, in `rows` lines), else, while the run is `held` (paused,
// where a frame is studied; running, a swarm's card would change at every frame), the card
// of the impacts of the frame on view where it has any, else the program's note alone.
text under_charts(bool balls, bool held, int chosen, int rows, const char *note);

// `count` values written with one scale: the largest in magnitude with six significant
// digits, each to the same last digit (at most nine after the point), a value below that
// digit as 0, trailing zeros left out. Each goes to out[i], `room` bytes.
void figures(const double *values, int count, char (*out)[24]);

} // namespace lab_card
