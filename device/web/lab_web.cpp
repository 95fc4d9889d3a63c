// SPDX-License-Identifier: MIT
// The lab readout on the web page: a reading at every keyboard poll, and while the readout is
// shown, its text and charts handed to the web page with each status line, so that it follows
// pause, single step and speed, and names the status line's frame. The web page draws them
// over the canvas, never into it.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/lab.h"
#include "device/common/lab_card.h"
#include "device/common/lab_readout.h"
#include "device/common/viewer.h"
#include "device/web/web_backend.h"

// The text as `lines` strings `stride` bytes apart, the first `figures` of them figures and
// the rest those under the charts (the impact card, each ball's figures or the note), of
// `under_stride` bytes each from `under`; the charts as (top, bottom, impacts) triples of ints, `width`
// columns of the kinetic energy, then `width` of the momentum, each `height` rows with its
// zero on row `zero` and its ticks from row `ticks` down; the charts' two titles `stride`
// bytes apart from `titles`, each naming the values of its zero and top rows.
EM_JS(void, site_lab,
      (const char *text, int figures, int stride, const char *under, int under_lines, int under_stride,
       const int *columns, int width, int height, int zero, int ticks, const char *titles),
      {
          const texts = [];
          for (let i = 0; i < figures; ++i) texts.push(UTF8ToString(text + i * stride));
          const rest = [];
          for (let i = 0; i < under_lines; ++i) rest.push(UTF8ToString(under + i * under_stride));
          const first = columns >> 2;
          const named = [ UTF8ToString(titles), UTF8ToString(titles + stride) ];
          ballsimPage.lab(texts, rest, named, HEAP32.subarray(first, first + 6 * width),
                          {'width': width, 'height': height, 'zero': zero, 'ticks': ticks}); // kept by closure
      });
EM_JS(void, site_lab_hidden, (), { ballsimPage.labHidden(); });
// The ring round the chosen ball, its centre and radius in page pixels; a radius below 0
// takes it away.
EM_JS(void, site_mark, (double x, double y, double r), { ballsimPage.mark(x, y, r); });

namespace {

constexpr int chart_width = 300; // the web page's pixels: one column for every two frames
constexpr int chart_height = 56;
constexpr int ball_rows = 24; // of each ball's figures, with their two heading lines

lab_readout::history readings;
lab_readout::column charts[2][chart_width];
static_assert(sizeof(lab_readout::column) == 3 * sizeof(int), "the web page reads the columns as triples of ints");
const char *note = ""; // the watching program's, at the last reading
bool shown = false;    // the web page shows the readout now
bool listening = false; // the card's listener set
int chosen = -1;        // the ball a click chose for each ball's figures, -1 for none
constexpr int reach = 6; // page pixels beyond a ball's edge that still choose it, as in the window
double marked[3] = {0, 0, -1}; // the ring the web page shows: x, y, radius

// Whether each ball's figures are shown, the view in which a click chooses a ball.
bool balls_shown() { return viewer::lab_shown() && viewer::lab_shown_as() == viewer::lab_view::balls; }

} // namespace

namespace web_backend {

void lab_sample(int64_t frame)
{
    if (!listening) {
        lab::listen(lab_card::take, lab::slot::readout);
        listening = true;
    }
    readings.record(frame, lab::read());
    lab_card::at_poll(frame);
    note = lab::note();
}

void lab_show()
{
    if (shown && !viewer::lab_shown())
        site_lab_hidden();
    shown = viewer::lab_shown();
    if (!shown || readings.size() == 0)
        return;
    lab_readout::text t = lab_readout::describe(readings.newest(), note);
    // Each chart's title names the values of its zero and top rows, as the window's do.
    static char titles[2][sizeof t.line[0]];
    static_assert(sizeof titles[0] == sizeof t.line[0], "the titles are read at the figures' stride");
    const lab_readout::series which[2] = {lab_readout::series::kinetic, lab_readout::series::momentum};
    const char *names[2] = {"kinetic energy", "momentum"};
    for (int k = 0; k < 2; ++k) {
        double bottom = 0;
        const double top = lab_readout::chart(readings, which[k], chart_width, chart_height, charts[k], &bottom);
        std::snprintf(titles[k], sizeof titles[k], "%s, last %d frames, %.6g to %.6g", names[k], lab_readout::frames,
                      bottom, top);
    }
    lab_readout::rows at = lab_readout::layout(chart_height);
    static lab_card::text under; // static: it is large, and made anew at each showing
    under = lab_card::under_charts(viewer::lab_shown_as() == viewer::lab_view::balls, viewer::paused(), chosen,
                                  ball_rows, note);
    site_lab(t.line[0], lab_readout::text::figures, sizeof t.line[0], under.line[0], under.lines, sizeof under.line[0],
             &charts[0][0].top, chart_width, chart_height, at.zero, at.ticks, titles[0]);
}

void mark_show()
{
    double at[3] = {0, 0, -1};
    if (balls_shown() && chosen >= 0 && chosen < lab::read().balls) {
        const lab::ball_state b = lab::ball(chosen);
        at[0] = b.pos.x;
        at[1] = b.pos.y;
        at[2] = b.r;
    }
    if (at[0] == marked[0] && at[1] == marked[1] && at[2] == marked[2])
        return;
    std::copy(at, at + 3, marked);
    site_mark(at[0], at[1], at[2]);
}

} // namespace web_backend

extern "C" {

// A click or a tap at page pixel x, y while each ball's figures are shown: the ball under
// it, or the nearest within a few pixels of its edge, is chosen, its row marked and a ring
// drawn round it; a press on no ball leaves the choice as it was. A ball's place is its x
// and y, as the programs seen from above draw it. 1 when a ball was chosen.
EMSCRIPTEN_KEEPALIVE int web_choose_ball(double x, double y)
{
    if (!balls_shown())
        return 0;
    int best = -1;
    double best_d = 0;
    for (int i = 0; i < lab::read().balls; ++i) {
        const lab::ball_state b = lab::ball(i);
        const double d = std::hypot(x - b.pos.x, y - b.pos.y) - b.r;
        if (d <= reach && (best < 0 || d < best_d)) {
            best = i;
            best_d = d;
        }
    }
    if (best < 0)
        return 0;
    chosen = best;
    web_backend::lab_show(); // the marked row, while paused too
    web_backend::mark_show();
    return 1;
}

} // extern "C"
