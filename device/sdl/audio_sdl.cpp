// SPDX-License-Identifier: MIT
// The speaker: a tone is timed from sound to nosound and then queued on SDL audio as
// a square wave of that length, so that even a 5 ms click is heard whole.
#include "core/platform.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>

#include "device/sdl/sdl_backend.h"
#include "device/common/runs.h"
#include "device/common/viewer.h"

namespace {

constexpr int rate = 48000;          // samples per second, mono
constexpr int16_t level = 6000;      // the wave's amplitude, a fifth of full scale
constexpr double longest = 10.0;     // seconds of one tone queued at most
constexpr uint32_t backlog = rate * 2; // bytes queued (one second) beyond which tones are dropped

SDL_AudioDeviceID device = 0;
bool tried = false; // the device is opened once, when the program first sounds

bool sounding = false;
unsigned tone_hz = 0;
uint64_t tone_start = 0;

int16_t chunk[1024];

void silent(const char *, int, const char *, int, const char *, ...) {}

// The ALSA library prints its own errors on standard error, a dozen lines where there is
// no sound card, whatever the program makes of the failure. SDL opens the same library
// under the same name, so the handler set here is the one that it meets.
void quiet_alsa()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL); // kept open: the handler is set inside it
    if (!alsa)
        return;
    using handler = void (*)(const char *, int, const char *, int, const char *, ...);
    auto set_handler = reinterpret_cast<int (*)(handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_handler)
        set_handler(silent);
}

bool open_device()
{
    if (tried)
        return device != 0;
    tried = true;
    quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

// Half periods alternate high and low from the first sample on.
void queue_square(unsigned hz, double seconds)
{
    if (hz == 0 || seconds <= 0 || SDL_GetQueuedAudioSize(device) > backlog)
        return;
    long total = static_cast<long>(std::min(seconds, longest) * rate + 0.5);
    double half = rate / (2.0 * hz);
    const long size = sizeof chunk / sizeof *chunk;
    for (long done = 0; done < total;) {
        long n = std::min(total - done, size);
        for (long i = 0; i < n; ++i)
            chunk[i] = (static_cast<long>((done + i) / half) % 2 == 0) ? level : static_cast<int16_t>(-level);
        SDL_QueueAudio(device, chunk, static_cast<uint32_t>(n * sizeof *chunk));
        done += n;
    }
}

void finish_tone()
{
    if (!sounding)
        return;
    sounding = false;
    double seconds =
        static_cast<double>(SDL_GetPerformanceCounter() - tone_start) / static_cast<double>(SDL_GetPerformanceFrequency());
    queue_square(tone_hz, seconds);
}

} // namespace

namespace sdl_backend {

void audio_close()
{
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    device = 0;
    tried = false;
    sounding = false;
}

} // namespace sdl_backend

namespace platform {

// Above x4 the clicks would pile up faster than they can be heard: dropped, not queued.
// A run going again unseen is silent too.
void tone(unsigned hz)
{
    sdl_backend::catch_up();
    finish_tone();
    if (runs::unseen() || !viewer::click_heard() || !open_device())
        return;
    sounding = true;
    tone_hz = hz;
    tone_start = SDL_GetPerformanceCounter();
}

void tone_off()
{
    sdl_backend::catch_up();
    finish_tone();
}

} // namespace platform
