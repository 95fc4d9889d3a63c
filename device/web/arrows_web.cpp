// SPDX-License-Identifier: MIT
// The arrows on the web page (device/common/arrows.h): the balls taken at every keyboard poll
// and the impacts as the lab hands them; while the arrows are shown, what they draw handed
// to the web page with each picture of another frame, which draws it on a canvas of its own
// over the program's, never into it.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/lab.h"
#include "device/common/arrows.h"
#include "device/common/input_latch.h"
#include "device/common/viewer.h"
#include "device/web/web_backend.h"

// The drawing as floats in picture pixels: the counts of balls, path points and rings, and
// whether trails are drawn; then the centre of mass (x, y; NaN for none), each ball's arrow
// (x0, y0, x1, y1), the path's points, each ball's trail over the same frames where trails
// are drawn, and each ring (x, y, the share of its second left). NaN: no point there.
EM_JS(void, site_arrows, (const float *items, int count),
      { ballsimPage.arrows(HEAPF32.subarray(items >> 2, (items >> 2) + count)); });
EM_JS(void, site_arrows_hidden, (), { ballsimPage.arrowsHidden(); });

namespace {

constexpr int header = 6;
constexpr int most_items = header + 4 * arrows::most_balls + 2 * arrows::span * (arrows::most_balls + 1) +
                           3 * arrows::most_rings;

arrows::model run;
lab::ball_state balls[arrows::most_balls];
float items[most_items];
int64_t sent_frame = -1;
arrows::shown sent = arrows::shown::off;

void heard(const lab::hit &h)
{
    if (h.a >= 0 && h.b >= 0)
        run.impact(lab::ball(h.a), lab::ball(h.b));
}

constexpr float none = std::numeric_limits<float>::quiet_NaN();

int put(int at, bool shown, const arrows::point &p)
{
    items[at] = shown ? static_cast<float>(p.x) : none;
    items[at + 1] = shown ? static_cast<float>(p.y) : none;
    return at + 2;
}

int lay_out(bool trails)
{
    const int n = run.balls(), length = run.path_length(), rings = std::min(run.rings(), arrows::most_rings);
    arrows::point a{}, b{};
    items[0] = static_cast<float>(n);
    items[1] = static_cast<float>(length);
    items[2] = static_cast<float>(rings);
    items[3] = trails ? 1.0f : 0.0f;
    int at = put(4, run.centre(&a), a);
    for (int i = 0; i < n; ++i) {
        bool drawn = run.arrow(i, &a, &b);
        at = put(put(at, drawn, a), drawn, b);
    }
    for (int k = 0; k < length; ++k)
        at = put(at, run.path(k, &a), a);
    if (trails)
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < length; ++k)
                at = put(at, run.trail(i, k, &a), a);
    for (int k = 0; k < rings; ++k) {
        int left = 0;
        at = put(at, run.ring(k, &a, &left), a);
        items[at++] = static_cast<float>(left) / arrows::ring_frames;
    }
    return at;
}

} // namespace

namespace web_backend {

void arrows_sample()
{
    lab::listen(heard, lab::slot::arrows);
    const int n = std::min(lab::read().balls, arrows::most_balls);
    for (int i = 0; i < n; ++i)
        balls[i] = lab::ball(i);
    lab::camera_state camera{};
    bool seen = lab::camera_now(&camera);
    run.take(input::live().polls(), balls, n, seen ? &camera : nullptr);
}

void arrows_show()
{
    const arrows::shown shown = viewer::arrows_shown();
    if (shown == arrows::shown::off) {
        if (sent != arrows::shown::off)
            site_arrows_hidden();
        sent = shown;
        return;
    }
    if (shown == sent && run.frame() == sent_frame)
        return;
    sent = shown;
    sent_frame = run.frame();
    site_arrows(items, lay_out(shown == arrows::shown::trails));
}

} // namespace web_backend
