// SPDX-License-Identifier: MIT
#include "device/sdl/hint_overlay.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <string>

#include "device/common/viewer.h"

namespace hint_overlay {

// The escapes are the UTF-8 bytes of a middle dot, so the text needs a UTF-8 renderer. The space
// after each also ends the escape, which would otherwise take in a following hex digit.
const char *const window_keys = "F1 keys \xC2\xB7 Pause \xC2\xB7 Ctrl+I next impact \xC2\xB7 F2 lab";

namespace {

constexpr int smallest_type = 10, largest_type = 22; // pixel sizes
constexpr uint32_t backdrop = 0xC0000000;
constexpr SDL_Color text_colour{0xFF, 0xFF, 0x55, 255};

struct hint {
    std::string program_keys;
    SDL_Surface *drawn = nullptr;
    // The type's size follows from the height alone, so a new width only moves the sheet.
    int drawn_for_h = 0; // the output height the sheet was drawn for
    // Not cleared by release(): after one failure the hint stays away and is not tried again at
    // each picture.
    bool failed = false;
};

hint h;

// The text in one or two lines, in a type sized to the output; false when SDL_ttf cannot.
bool build(int out_h)
{
    release();
    bool started = TTF_Init() == 0; // counted: as many TTF_Quit calls close it
    // A height of 720 gives size 18; 1080 would give 27 and is held to 22.
    int size = std::clamp(out_h / 40, smallest_type, largest_type);
    TTF_Font *font = started ? TTF_OpenFont(BALLSIM_FONT, size) : nullptr;
    SDL_Surface *lines[2] = {};
    int count = 0;
    if (font) {
        lines[count++] = TTF_RenderUTF8_Blended(font, window_keys, text_colour);
        if (!h.program_keys.empty())
            lines[count++] = TTF_RenderUTF8_Blended(font, h.program_keys.c_str(), text_colour);
    }
    int skip = font ? TTF_FontLineSkip(font) : 0, w = 0;
    bool ok = font != nullptr;
    for (int i = 0; i < count; ++i) {
        ok = ok && lines[i];
        if (lines[i])
            w = std::max(w, lines[i]->w);
    }
    if (ok) {
        int margin = skip / 2;
        // With a skip of 20 the margin is 10: two lines make a sheet 50 high, the lines at 5 and
        // 25.
        h.drawn = SDL_CreateRGBSurfaceWithFormat(0, w + 2 * margin, count * skip + 2 * margin / 2, 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        ok = h.drawn != nullptr;
        if (ok)
            SDL_FillRect(h.drawn, nullptr, backdrop);
        for (int i = 0; ok && i < count; ++i) {
            SDL_Rect to{margin, margin / 2 + i * skip, lines[i]->w, lines[i]->h};
            ok = SDL_BlitSurface(lines[i], nullptr, h.drawn, &to) == 0;
        }
    }
    // Reached on failure too; SDL_FreeSurface ignores the null entries.
    for (SDL_Surface *line : lines)
        SDL_FreeSurface(line);
    if (font)
        TTF_CloseFont(font);
    if (started)
        TTF_Quit();
    // A half-drawn sheet is dropped, so that h.drawn is null after any failure.
    if (!ok)
        release();
    h.drawn_for_h = out_h;
    return ok;
}

} // namespace

void start(const char *program_keys) { h.program_keys = program_keys ? program_keys : ""; }

overlay::sheet sheet(int out_w, int out_h)
{
    if (!viewer::hint_shown() || h.failed)
        return {};
    if (!h.drawn || h.drawn_for_h != out_h)
        h.failed = !build(out_h);
    if (h.failed)
        return {};
    overlay::sheet s{static_cast<const uint32_t *>(h.drawn->pixels), h.drawn->w, h.drawn->h, h.drawn->pitch / 4};
    s.centred = false;
    s.x = std::max(0, (out_w - s.width) / 2);
    // A sheet 50 high on an output 720 high lies at 646, which leaves 24 below it. One too large
    // for the output starts at 0.
    s.y = std::max(0, out_h - s.height - out_h / 30);
    return s;
}

void release()
{
    if (h.drawn)
        SDL_FreeSurface(h.drawn);
    h.drawn = nullptr;
}

} // namespace hint_overlay
