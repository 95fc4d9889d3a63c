// SPDX-License-Identifier: MIT
// The lab readout on the page: a reading at every keyboard poll, and while the readout is
// shown, its text and charts handed to the page with each status line, so that it follows
// pause, single step and speed, and names the status line's frame. The page draws them
// over the canvas, never into it.
#include <emscripten.h>

#include "core/lab.h"
#include "device/common/lab_readout.h"
#include "device/common/viewer.h"
#include "device/web/web_backend.h"

// The text as `lines` strings `stride` bytes apart; the charts as (top, bottom) row pairs,
// `width` columns of the kinetic energy, then `width` of the momentum.
EM_JS(void, page_lab, (const char *text, int lines, int stride, const int *columns, int width, int height), {
    const texts = [];
    for (let i = 0; i < lines; ++i) texts.push(UTF8ToString(text + i * stride));
    const first = columns >> 2;
    ballsimPage.lab(texts, HEAP32.subarray(first, first + 4 * width), width, height);
});
EM_JS(void, page_lab_hidden, (), { ballsimPage.labHidden(); });

namespace {

constexpr int chart_width = 300; // the page's pixels: one column for every two frames
constexpr int chart_height = 48;

lab_readout::history readings;
lab_readout::column charts[2][chart_width];
static_assert(sizeof(lab_readout::column) == 2 * sizeof(int), "the page reads the columns as pairs of ints");
bool shown = false; // the page shows the readout now

} // namespace

namespace web_backend {

void lab_sample(int64_t frame) { readings.record(frame, lab::read()); }

void lab_show()
{
    if (shown && !viewer::lab_shown())
        page_lab_hidden();
    shown = viewer::lab_shown();
    if (!shown || readings.size() == 0)
        return;
    lab_readout::text t = lab_readout::describe(readings.newest());
    lab_readout::chart(readings, lab_readout::series::kinetic, chart_width, chart_height, charts[0]);
    lab_readout::chart(readings, lab_readout::series::momentum, chart_width, chart_height, charts[1]);
    page_lab(t.line[0], lab_readout::text::count, sizeof t.line[0], &charts[0][0].top, chart_width, chart_height);
}

} // namespace web_backend
