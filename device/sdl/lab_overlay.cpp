// SPDX-License-Identifier: MIT
// The readout's type is DejaVu Sans Mono at one size, each printable ASCII character drawn
// by SDL2_ttf once, when the readout is first shown; every picture after that is laid out
// from those glyphs into a sheet made at the same time, so that nothing is allocated while
// the programs run. A sheet is laid out once a frame, into the other of two buffers: the
// compositor draws a sheet anew when its pixels are others, and a paused frame's stays.
#include "device/sdl/lab_overlay.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cerrno> // program_invocation_short_name
#include <cstdio>
#include <vector>

#include "core/lab.h"
#include "device/common/input_latch.h"
#include "device/common/lab_readout.h"
#include "device/common/viewer.h"

namespace lab_overlay {

namespace {

constexpr int type_size = 14;          // pixels
constexpr int first_glyph = 32, glyph_count = 95; // space to tilde
constexpr int chart_height = 56;       // rows of each strip chart, its ticks and its gap under the label
constexpr int margin = 6;              // pixels inside the sheet's edge
constexpr int corner = 8;              // the sheet's distance from the output's top-left corner
constexpr uint32_t backdrop = 0xD0000000, border = 0xFF555555, chart_ground = 0xFF000000,
                   text_colour = 0xFFFFFFFF, label_colour = 0xFFAAAAAA, kinetic_colour = 0xFFFFFF55,
                   momentum_colour = 0xFF55FFFF, tick_colour = 0xFFFF5555; // the split lines' light red

constexpr uint64_t none = UINT64_MAX; // no sheet laid out yet

struct state {
    lab_readout::history readings;
    uint64_t samples = 0;                   // readings taken, in every run
    bool built = false, failed = false;
    int advance = 0, skip = 0, glyph_h = 0; // of the type
    std::vector<uint8_t> glyphs;            // glyph_count glyphs of glyph_h x advance coverage
    std::vector<uint32_t> buffers[2];       // the sheet, laid out in each in turn
    uint32_t *pixels = nullptr;             // the one being laid out or last laid out
    uint64_t laid_out = none;               // the samples the last sheet shows
    const char *note = "";                  // the watching program's, at the last reading
    int width = 0, height = 0, chart_width = 0; // of the buffers, room for every line
    int shown_height = 0;                   // of the last sheet, as many rows as its lines take
    std::vector<lab_readout::column> columns;
};

state g;

// Draws the glyphs once; false, with the reason on standard error, when SDL_ttf cannot.
bool build()
{
    bool started = TTF_Init() == 0; // counted: as many TTF_Quit calls close it
    TTF_Font *font = started ? TTF_OpenFont(BALLSIM_FONT, type_size) : nullptr;
    bool ok = font && TTF_GlyphMetrics32(font, 'M', nullptr, nullptr, nullptr, nullptr, &g.advance) == 0 &&
              g.advance > 0;
    if (ok) {
        g.skip = TTF_FontLineSkip(font);
        g.glyph_h = TTF_FontHeight(font);
        g.glyphs.assign(static_cast<size_t>(glyph_count) * g.glyph_h * g.advance, 0);
    }
    for (int i = 0; ok && i < glyph_count; ++i) {
        if (first_glyph + i == ' ')
            continue;
        SDL_Surface *drawn = TTF_RenderGlyph32_Blended(font, static_cast<uint32_t>(first_glyph + i), {255, 255, 255, 255});
        SDL_Surface *argb = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        ok = argb != nullptr;
        for (int y = 0; ok && y < std::min(argb->h, g.glyph_h); ++y) {
            const uint32_t *row = reinterpret_cast<const uint32_t *>(static_cast<const uint8_t *>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < std::min(argb->w, g.advance); ++x)
                g.glyphs[(static_cast<size_t>(i) * g.glyph_h + y) * g.advance + x] = static_cast<uint8_t>(row[x] >> 24);
        }
        SDL_FreeSurface(argb);
        SDL_FreeSurface(drawn);
    }
    if (!ok)
        std::fprintf(stderr, "%s: no lab readout: %s\n", program_invocation_short_name, TTF_GetError());
    if (font)
        TTF_CloseFont(font);
    if (started)
        TTF_Quit();
    if (!ok)
        return false;
    g.width = 2 * margin + lab_readout::text::width * g.advance;
    g.chart_width = g.width - 2 * margin;
    g.height = 4 * margin + (lab_readout::text::most + 2) * g.skip + 2 * chart_height;
    for (std::vector<uint32_t> &b : g.buffers)
        b.assign(static_cast<size_t>(g.width) * g.height, 0);
    g.pixels = g.buffers[0].data();
    g.laid_out = none;
    g.columns.assign(static_cast<size_t>(g.chart_width), lab_readout::column{0, -1, 0});
    return true;
}

void fill(int x, int y, int w, int h, uint32_t colour)
{
    for (int row = std::max(y, 0); row < std::min(y + h, g.height); ++row)
        std::fill_n(g.pixels + static_cast<size_t>(row) * g.width + std::max(x, 0),
                    std::max(std::min(x + w, g.width) - std::max(x, 0), 0), colour);
}

// One line of text with its top-left corner at x, y; what does not fit the sheet is cut.
void write(const char *text, int x, int y, uint32_t colour)
{
    for (; *text && x + g.advance <= g.width; ++text, x += g.advance) {
        int c = static_cast<unsigned char>(*text) - first_glyph;
        if (c <= 0 || c >= glyph_count)
            continue;
        for (int row = 0; row < g.glyph_h && y + row < g.height; ++row)
            for (int col = 0; col < g.advance; ++col) {
                uint32_t a = g.glyphs[(static_cast<size_t>(c) * g.glyph_h + row) * g.advance + col];
                if (a)
                    g.pixels[static_cast<size_t>(y + row) * g.width + x + col] = (a << 24 | (colour & 0xFFFFFF));
            }
    }
}

// A strip chart with its title above it and a tick under it at each impact; returns the
// row below it.
int strip(lab_readout::series which, const char *name, uint32_t colour, int y)
{
    double top = lab_readout::chart(g.readings, which, g.chart_width, chart_height, g.columns.data());
    lab_readout::rows at = lab_readout::layout(chart_height);
    char title[64];
    std::snprintf(title, sizeof title, "%s, last %d frames, 0 to %.6g", name, lab_readout::frames, top);
    write(title, margin, y, label_colour);
    y += g.skip;
    fill(margin, y, g.chart_width, chart_height, chart_ground);
    for (int c = 0; c < g.chart_width; ++c) {
        const lab_readout::column &col = g.columns[c];
        for (int r = col.top; r <= col.bottom; ++r)
            g.pixels[static_cast<size_t>(y + r) * g.width + margin + c] = colour;
        for (int r = at.ticks; col.impacts > 0 && r < chart_height; ++r) {
            int half = (r - at.ticks) / 2;
            fill(margin + std::max(c - half, 0), y + r, std::min(c + half, g.chart_width - 1) - std::max(c - half, 0) + 1, 1,
                 tick_colour);
        }
    }
    return y + chart_height + margin / 2;
}

// The figures, the two charts, then the program's note; the sheet ends below its last line.
void compose()
{
    std::fill_n(g.pixels, static_cast<size_t>(g.width) * g.height, backdrop);
    lab_readout::text t{};
    if (g.readings.size() > 0)
        t = lab_readout::describe(g.readings.newest(), g.note);
    else
        std::snprintf(t.line[0], sizeof t.line[0], "no frame read yet");
    int y = margin;
    for (int i = 0; i < lab_readout::text::figures; ++i, y += g.skip)
        write(t.line[i], margin, y, text_colour);
    y = strip(lab_readout::series::kinetic, "kinetic energy", kinetic_colour, y + margin / 2);
    y = strip(lab_readout::series::momentum, "momentum", momentum_colour, y);
    for (int i = lab_readout::text::figures; i < t.lines; ++i, y += g.skip)
        write(t.line[i], margin, y, label_colour);
    g.shown_height = std::min(y + margin, g.height);
    fill(0, 0, g.width, 1, border);
    fill(0, g.shown_height - 1, g.width, 1, border);
    fill(0, 0, 1, g.shown_height, border);
    fill(g.width - 1, 0, 1, g.shown_height, border);
}

} // namespace

void poll()
{
    // Numbered as the title numbers the picture the program is held at: the polls the run
    // has answered. A new run starts at 0, which does not follow, and so a new chart.
    g.readings.record(input::live().polls(), lab::read());
    g.note = lab::note();
    ++g.samples;
}

overlay::sheet sheet(int, int)
{
    if (!viewer::lab_shown() || g.failed)
        return {};
    if (!g.built) {
        g.built = build();
        g.failed = !g.built;
        if (g.failed)
            return {};
    }
    if (g.samples != g.laid_out) {
        g.pixels = g.pixels == g.buffers[0].data() ? g.buffers[1].data() : g.buffers[0].data();
        compose();
        g.laid_out = g.samples;
    }
    overlay::sheet s{g.pixels, g.width, g.shown_height, g.width};
    s.centred = false;
    s.x = s.y = corner;
    return s;
}

const lab_readout::history &readings() { return g.readings; }

void release()
{
    g.glyphs = {};
    g.buffers[0] = {};
    g.buffers[1] = {};
    g.pixels = nullptr;
    g.columns = {};
    g.built = g.failed = false;
}

} // namespace lab_overlay
