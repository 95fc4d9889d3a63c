// SPDX-License-Identifier: MIT
// The speaker: a tone is timed from sound to nosound and then played whole by the
// web page's WebAudio square wave, so that even a 5 ms click is heard; the web page starts its
// sound with the first key or click, as browsers require. Faster than four frames a
// refresh the click is dropped, as in the window.
#include "core/platform.h"

#include <emscripten.h>

#include "device/common/runs.h"
#include "device/common/viewer.h"
#include "device/web/web_backend.h"

EM_JS(void, site_tone, (int hz, double ms), { ballsimPage.tone(hz, ms); });

namespace {

bool sounding = false;
unsigned tone_hz = 0;
double tone_start = 0;

} // namespace

namespace platform {

void tone(unsigned hz)
{
    tone_off();
    if (!viewer::click_heard() || runs::unseen()) // a run made again unseen is silent too
        return;
    sounding = true;
    tone_hz = hz;
    tone_start = web_backend::now_ms();
}

void tone_off()
{
    if (!sounding)
        return;
    sounding = false;
    site_tone(static_cast<int>(tone_hz), web_backend::now_ms() - tone_start);
}

} // namespace platform
