// SPDX-License-Identifier: MIT
#include "device/sdl/help_overlay.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cstring>

#include "device/common/text_wrap.h"

namespace help_overlay {

namespace {

constexpr int largest_type = 30, smallest_type = 9; // pixel sizes tried, largest first
constexpr int widest_line = 100;                    // characters: longer lines read badly
constexpr double share = 0.94;                      // of the output the list may cover
constexpr SDL_Color heading_colour{0x55, 0xFF, 0xFF, 255}, key_colour{0xFF, 0xFF, 0x55, 255},
    text_colour{0xFF, 0xFF, 0xFF, 255}, hint_colour{0xAA, 0xAA, 0xAA, 255};
constexpr uint32_t backdrop = 0xE0000000, border = 0xFF555555;
const char *const hint = "F1 or Esc closes this list";

// Kept open from one build to the next, which only set its size anew; release() closes it.
TTF_Font *font = nullptr;
// Stays true when the font then fails to open, so that release() still answers the TTF_Init with a
// TTF_Quit. Where SDL_ttf was already running, it is left running.
bool started = false;         // SDL_ttf was started here
SDL_Surface *drawn = nullptr; // the sheet's pixels

bool open_font(std::string *error)
{
    if (font)
        return true;
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            *error = std::string("no type: ") + TTF_GetError();
            return false;
        }
        started = true;
    }
    font = TTF_OpenFont(BALLSIM_FONT, largest_type);
    if (!font) {
        *error = std::string("no font: ") + TTF_GetError();
        return false;
    }
    return true;
}

// Writes text at (x, y) of the sheet; false when SDL_ttf could not.
bool write(const std::string &text, SDL_Color colour, int x, int y)
{
    // SDL_ttf gives an error for text of no width, yet blank rows and the later lines of a wrapped
    // effect have an empty key, so empty text counts as written.
    if (text.empty())
        return true;
    SDL_Surface *line = TTF_RenderUTF8_Blended(font, text.c_str(), colour);
    if (!line)
        return false;
    SDL_Rect to{x, y, line->w, line->h};
    bool ok = SDL_BlitSurface(line, nullptr, drawn, &to) == 0;
    SDL_FreeSurface(line);
    return ok;
}

} // namespace

std::vector<row> lay_out(const char *keys, int columns, int *key_width)
{
    std::vector<row> entries;
    *key_width = 0;
    // The first pass splits the text into entries and finds the widest key, which must be known
    // before any effect can be wrapped. Empty lines are dropped, and a last line without a newline
    // runs to the terminator.
    for (const char *p = keys; *p;) {
        const char *end = std::strchr(p, '\n');
        std::string line(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
        p = end ? end + 1 : p + line.size();
        if (line.empty())
            continue;
        if (line[0] == '#') {
            size_t first = line.find_first_not_of("# ");
            entries.push_back(row{"", first == std::string::npos ? "" : line.substr(first), true});
            continue;
        }
        // A line without a tab is all key, with an empty effect.
        size_t tab = line.find('\t');
        row r;
        r.key = line.substr(0, tab);
        r.text = tab == std::string::npos ? "" : line.substr(tab + 1);
        *key_width = std::max(*key_width, static_cast<int>(r.key.size()));
        entries.push_back(r);
    }
    // the keys' column, two spaces, then the effects in what is left
    *key_width = text_wrap::key_column(*key_width, columns);
    // With 60 columns, keys 12 wide and a gap of 2, the effects get 46. At least 1 is kept however
    // narrow the list is.
    int room = std::max(columns - *key_width - text_wrap::gap, 1);
    std::vector<row> rows;
    for (const row &e : entries) {
        if (e.heading) {
            if (!rows.empty()) // a blank line between sections
                rows.push_back(row{});
            for (const std::string &part : text_wrap::lines(e.text, columns))
                rows.push_back(row{"", part, true});
            continue;
        }
        for (const text_wrap::cells &c : text_wrap::beside(e.key, *key_width, e.text, room))
            rows.push_back(row{c.key, c.text, false});
    }
    return rows;
}

bool build(const char *keys, int out_w, int out_h, std::string *error)
{
    // The old sheet goes before anything can fail, so that after a failed build sheet() is empty
    // and does not show a list laid out for another output.
    if (drawn) {
        SDL_FreeSurface(drawn);
        drawn = nullptr;
    }
    if (!open_font(error))
        return false;
    // The largest type in which the whole list fits; the smallest where none does.
    std::vector<row> rows;
    int key_width = 0, advance = 0, skip = 0, columns = 0;
    // An output 480 high starts at size 20; one 1080 high would give 45 and starts at 30.
    int top = std::clamp(out_h / 24, smallest_type, largest_type);
    for (int size = top; size >= smallest_type; --size) {
        if (TTF_SetFontSize(font, size) != 0)
            continue;
        skip = TTF_FontLineSkip(font);
        if (TTF_GlyphMetrics32(font, 'M', nullptr, nullptr, nullptr, nullptr, &advance) != 0 || advance <= 0)
            continue;
        // The two columns taken off are the margins, one character on each side. An output 1280
        // wide leaves 1203 pixels, which at an advance of 12 is 100 characters, so 98 columns.
        columns = std::min(static_cast<int>(out_w * share) / advance - 2, widest_line);
        rows = lay_out(keys, std::max(columns, 20), &key_width);
        // The three lines beyond the rows are one above them and two for the hint, which stands
        // half a line below the last row with half a line beneath it. If no size passes, the last
        // layout stays and the sheet may be larger than the output.
        if (static_cast<int>(rows.size() + 3) * skip <= out_h * share)
            break;
    }
    if (skip <= 0 || advance <= 0) {
        *error = std::string("no type: ") + TTF_GetError();
        return false;
    }
    int widest = 0;
    for (const row &r : rows) {
        // An effect starts after the whole key column, however short its own key: 12 + 2 + 30
        // characters take 44.
        size_t used = r.heading ? r.text.size() : static_cast<size_t>(key_width + text_wrap::gap) + r.text.size();
        widest = std::max(widest, static_cast<int>(used));
    }
    widest = std::max(widest, static_cast<int>(std::strlen(hint)));
    int w = (widest + 2) * advance, h = static_cast<int>(rows.size() + 3) * skip;
    drawn = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!drawn) {
        *error = std::string("no memory for the keys: ") + SDL_GetError();
        return false;
    }
    SDL_FillRect(drawn, nullptr, backdrop);
    SDL_Rect edges[] = {{0, 0, w, 1}, {0, h - 1, w, 1}, {0, 0, 1, h}, {w - 1, 0, 1, h}};
    SDL_FillRects(drawn, edges, 4, border);
    bool ok = true;
    int x = advance, y = skip;
    for (const row &r : rows) {
        if (r.heading) {
            // write() stands before ok so that a failed line does not keep the later ones from
            // being tried.
            ok = write(r.text, heading_colour, x, y) && ok;
        } else {
            ok = write(r.key, key_colour, x, y) && ok;
            ok = write(r.text, text_colour, x + (key_width + text_wrap::gap) * advance, y) && ok;
        }
        y += skip;
    }
    ok = write(hint, hint_colour, x, y + skip / 2) && ok;
    if (!ok) {
        *error = std::string("cannot draw the keys: ") + TTF_GetError();
        // Only after the message is made: this closes the font and may shut SDL_ttf down.
        release();
        return false;
    }
    return true;
}

overlay::sheet sheet()
{
    if (!drawn)
        return {};
    // SDL's pitch is in bytes and a pixel takes four. The pixels belong to drawn, so a sheet must
    // not be used after the next build() or release().
    return overlay::sheet{static_cast<const uint32_t *>(drawn->pixels), drawn->w, drawn->h, drawn->pitch / 4};
}

// The font is closed before SDL_ttf is shut down. Everything is reset, so a second call does
// nothing and build() can start afresh.
void release()
{
    if (drawn)
        SDL_FreeSurface(drawn);
    drawn = nullptr;
    if (font)
        TTF_CloseFont(font);
    font = nullptr;
    if (started)
        TTF_Quit();
    started = false;
}

} // namespace help_overlay
