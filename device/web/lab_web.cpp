// SPDX-License-Identifier: MIT
// The lab readout on the web page: a reading at every keyboard poll, and while the readout is
// shown, its text and charts handed to the web page with each status line, so that it follows
// pause, single step and speed, and names the status line's frame. The web page draws them
// over the canvas, never into it.
#include <emscripten.h>

#include "core/lab.h"
#include "device/common/lab_readout.h"
#include "device/common/viewer.h"
#include "device/web/web_backend.h"

// The text as `lines` strings `stride` bytes apart, the first `figures` of them figures and
// the rest the program's note; the charts as (top, bottom, impacts) triples of ints, `width`
// columns of the kinetic energy, then `width` of the momentum, each `height` rows with its
// zero on row `zero` and its ticks from row `ticks` down.
EM_JS(void, site_lab,
      (const char *text, int lines, int figures, int stride, const int *columns, int width, int height, int zero,
       int ticks),
      {
          const texts = [];
          for (let i = 0; i < lines; ++i) texts.push(UTF8ToString(text + i * stride));
          const first = columns >> 2;
          ballsimPage.lab(texts.slice(0, figures), texts.slice(figures), HEAP32.subarray(first, first + 6 * width),
                          {'width': width, 'height': height, 'zero': zero, 'ticks': ticks}); // kept by closure
      });
EM_JS(void, site_lab_hidden, (), { ballsimPage.labHidden(); });

namespace {

constexpr int chart_width = 300; // the web page's pixels: one column for every two frames
constexpr int chart_height = 56;

lab_readout::history readings;
lab_readout::column charts[2][chart_width];
static_assert(sizeof(lab_readout::column) == 3 * sizeof(int), "the web page reads the columns as triples of ints");
const char *note = ""; // the watching program's, at the last reading
bool shown = false;    // the web page shows the readout now

} // namespace

namespace web_backend {

void lab_sample(int64_t frame)
{
    readings.record(frame, lab::read());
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
    lab_readout::chart(readings, lab_readout::series::kinetic, chart_width, chart_height, charts[0]);
    lab_readout::chart(readings, lab_readout::series::momentum, chart_width, chart_height, charts[1]);
    lab_readout::rows at = lab_readout::layout(chart_height);
    site_lab(t.line[0], t.lines, lab_readout::text::figures, sizeof t.line[0], &charts[0][0].top, chart_width,
             chart_height, at.zero, at.ticks);
}

} // namespace web_backend
