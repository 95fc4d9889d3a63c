// SPDX-License-Identifier: MIT
// The readout's type is DejaVu Sans Mono at one size, each printable ASCII character drawn
// by SDL2_ttf once, when the readout is first shown; every picture after that is laid out
// from those glyphs into a sheet made at the same time, so that nothing is allocated while
// the programs run. The sheet is laid out again once a frame, and only where it changes:
// the characters of a line that differ from those it shows, the columns of a chart whose
// rows or ticks differ (the charts sweep, so that a frame moves few of them); the compositor
// draws again only those areas, and nothing while a paused frame's readout stays.
#include "device/sdl/lab_overlay.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cerrno> // program_invocation_short_name
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/lab.h"
#include "device/common/input_latch.h"
#include "device/common/lab_card.h"
#include "device/common/lab_readout.h"
#include "device/common/readout_place.h"
#include "device/common/viewer.h"
#include "device/sdl/compositor.h"
#include "device/sdl/sdl_backend.h"

namespace lab_overlay {

namespace {

// The type's own size and what is drawn to its measure; in fullscreen the type is made
// larger (readout_place::least_type_height) and these with it.
constexpr int type_size = 14;          // pixels
constexpr int first_glyph = 32, glyph_count = 95; // space to tilde
constexpr int chart_rows = 56;         // rows of each strip chart, its ticks and its gap under the label
constexpr int edge = 6;                // pixels inside the sheet's edge
constexpr uint32_t backdrop = 0xD0000000, border = 0xFF555555, chart_ground = 0xFF000000,
                   text_colour = 0xFFFFFFFF, label_colour = 0xFFAAAAAA, kinetic_colour = 0xFFFFFF55,
                   momentum_colour = 0xFF55FFFF, tick_colour = 0xFFFF5555; // the split lines' light red

constexpr uint64_t none = UINT64_MAX; // no sheet laid out yet

// The readout's lines, each in a place of its own: the figures, the charts' titles, then the
// view's own lines: the impact card or the note, or each ball's figures.
constexpr int figure_line = 0, title_line = lab_readout::text::figures, note_line = title_line + 2;
constexpr int line_count = note_line + lab_card::text::most;
constexpr int line_room = 64;
constexpr int ball_rows = 20; // of each ball's figures, with their two heading lines
constexpr int text_width = std::max(lab_readout::text::width, lab_card::text::width);

struct state {
    lab_readout::history readings;
    uint64_t samples = 0;                   // readings taken, in every run, and views chosen
    bool listening = false;                 // the card's listener set
    int chosen = -1;                        // the ball whose figures are marked
    viewer::lab_view view = viewer::lab_view::off; // as last asked for
    viewer::lab_view view_laid_out = viewer::lab_view::off;
    bool paused = false; // as last asked for
    bool built = false, failed = false;
    int least_type = 0;                     // the least height of the type it was built for
    int margin = edge, chart_height = chart_rows; // at the type's size
    readout_place::corner corner = readout_place::corner::top_left; // the user's
    int x = 0, y = 0;                       // where the sheet was last placed in the output
    int advance = 0, skip = 0, glyph_h = 0; // of the type
    std::vector<uint8_t> glyphs;            // glyph_count glyphs of glyph_h x advance coverage
    std::vector<uint32_t> pixels;           // the sheet
    uint64_t laid_out = none;               // the samples the sheet shows
    const char *note = "";                  // the watching program's, at the last reading
    int width = 0, height = 0, chart_width = 0; // of the buffer, room for every line
    int shown_height = 0;                   // of the sheet, as many rows as its lines take
    int lines_shown = -1;                   // the lines under the charts it is laid out for
    uint64_t grown_at = 0;                  // the layout that last needed them all
    uint32_t colour[line_count] = {};       // of each line as it shows
    int line_y[line_count] = {}, chart_y[2] = {};
    double top[2] = {}, bottom[2] = {};     // the values of each chart's top and zero rows, as its title says
    char text[line_count][line_room] = {};  // what each line shows
    std::vector<lab_readout::column> columns, shown[2]; // a chart as laid out, and as each shows
    std::vector<uint8_t> dirty;             // the columns of a chart to draw again
    overlay::sheet changes;                 // the areas laid out since the sheet was last given
};

state g;

// Draws the glyphs once; false, with the reason on standard error, when SDL_ttf cannot.
// The readout's font at its own size, or at the least size whose line of glyphs is `least`
// pixels high or higher.
TTF_Font *open_font(int least, int *size)
{
    *size = std::max(type_size, least * 6 / 7);
    TTF_Font *font = TTF_OpenFont(BALLSIM_FONT, *size);
    while (font && TTF_FontHeight(font) < least && *size < 4 * least) {
        TTF_CloseFont(font);
        font = TTF_OpenFont(BALLSIM_FONT, ++*size);
    }
    return font;
}

bool build(int least)
{
    bool started = TTF_Init() == 0; // counted: as many TTF_Quit calls close it
    int size = type_size;
    TTF_Font *font = started ? open_font(least, &size) : nullptr;
    g.least_type = least;
    g.margin = edge * size / type_size;
    g.chart_height = chart_rows * size / type_size;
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
    g.width = 2 * g.margin + text_width * g.advance;
    g.chart_width = g.width - 2 * g.margin;
    g.height = 4 * g.margin + (lab_readout::text::figures + 2 + lab_card::text::most) * g.skip + 2 * g.chart_height;
    g.pixels.assign(static_cast<size_t>(g.width) * g.height, 0);
    g.laid_out = none;
    g.lines_shown = -1;
    g.columns.assign(static_cast<size_t>(g.chart_width), lab_readout::column{0, -1, 0});
    for (std::vector<lab_readout::column> &c : g.shown)
        c = g.columns;
    g.dirty.assign(static_cast<size_t>(g.chart_width), 0);
    // The figures, each chart under its title, then the note's lines.
    int y = g.margin;
    for (int i = 0; i < lab_readout::text::figures; ++i, y += g.skip)
        g.line_y[figure_line + i] = y;
    y += g.margin / 2;
    for (int k = 0; k < 2; ++k) {
        g.line_y[title_line + k] = y;
        g.chart_y[k] = y + g.skip;
        y += g.skip + g.chart_height + g.margin / 2;
    }
    for (int i = note_line; i < line_count; ++i, y += g.skip)
        g.line_y[i] = y;
    return true;
}

void fill(int x, int y, int w, int h, uint32_t colour)
{
    for (int row = std::max(y, 0); row < std::min(y + h, g.height); ++row)
        std::fill_n(g.pixels.data() + static_cast<size_t>(row) * g.width + std::max(x, 0),
                    std::max(std::min(x + w, g.width) - std::max(x, 0), 0), colour);
}

// An area laid out anew, for the compositor to draw again; what lies below the sheet's
// last row is not on view.
void changed(int x, int y, int w, int h)
{
    int bottom = std::min(y + h, g.shown_height) - 1;
    if (w > 0 && bottom >= y)
        overlay::add_change(&g.changes, overlay::area{x, y, x + w - 1, bottom});
}

// Line i as text: each run of characters that differ from those it shows is drawn anew
// over the backdrop, at most as many characters as fit the sheet.
void put_line(int i, const char *text, uint32_t colour)
{
    char *was = g.text[i];
    int fit = (g.width - g.margin) / g.advance;
    int now_n = static_cast<int>(std::strlen(text)), was_n = static_cast<int>(std::strlen(was));
    int n = std::min(std::max(now_n, was_n), fit);
    // past its end a line shows spaces
    auto now = [&](int k) { return k < now_n ? text[k] : ' '; };
    auto differs = [&](int k) { return now(k) != (k < was_n ? was[k] : ' '); };
    int y = g.line_y[i];
    for (int first = 0; first < n;) {
        if (!differs(first)) {
            ++first;
            continue;
        }
        // A run goes on over two characters that stay: one area rather than three.
        int end = first + 1;
        while (end < n && (differs(end) || (end + 1 < n && differs(end + 1)) || (end + 2 < n && differs(end + 2))))
            ++end;
        int x = g.margin + first * g.advance;
        fill(x, y, (end - first) * g.advance, g.glyph_h, backdrop);
        for (int k = first; k < end; ++k, x += g.advance) {
            int c = static_cast<unsigned char>(now(k)) - first_glyph;
            if (c <= 0 || c >= glyph_count)
                continue;
            for (int row = 0; row < g.glyph_h && y + row < g.height; ++row)
                for (int col = 0; col < g.advance; ++col) {
                    uint32_t a = g.glyphs[(static_cast<size_t>(c) * g.glyph_h + row) * g.advance + col];
                    if (a)
                        g.pixels[static_cast<size_t>(y + row) * g.width + x + col] = (a << 24 | (colour & 0xFFFFFF));
                }
        }
        changed(g.margin + first * g.advance, y, (end - first) * g.advance, g.glyph_h);
        first = end;
    }
    std::snprintf(was, line_room, "%s", text);
}

// One column of chart k drawn anew: its ground, its line, and the ticks of the impacts in
// it and in the columns near enough for their carets to reach it.
void put_column(int k, int c, uint32_t colour, const lab_readout::rows &at)
{
    const std::vector<lab_readout::column> &cols = g.shown[k];
    int x = g.margin + c, y = g.chart_y[k];
    for (int r = 0; r < g.chart_height; ++r) {
        uint32_t p = chart_ground;
        if (r >= cols[c].top && r <= cols[c].bottom)
            p = colour;
        if (at.ticks >= 0 && r >= at.ticks) {
            int half = (r - at.ticks) / 2;
            for (int n = std::max(c - half, 0); n <= std::min(c + half, g.chart_width - 1); ++n)
                p = cols[n].impacts > 0 ? tick_colour : p;
        }
        g.pixels[static_cast<size_t>(y + r) * g.width + x] = p;
    }
}

bool same(const lab_readout::column &a, const lab_readout::column &b)
{
    return a.top == b.top && a.bottom == b.bottom && (a.impacts > 0) == (b.impacts > 0);
}

// A strip chart and its title: the columns that differ from those it shows are drawn anew,
// with those whose ticks reach them.
void put_chart(int k, lab_readout::series which, const char *name, uint32_t colour, bool all)
{
    double bottom = 0;
    double top = lab_readout::sweep(g.readings, which, g.chart_width, g.chart_height, g.columns.data(), &bottom);
    lab_readout::rows at = lab_readout::layout(g.chart_height);
    if (all || top != g.top[k] || bottom != g.bottom[k]) {
        char title[line_room];
        std::snprintf(title, sizeof title, "%s, last %d frames, %.6g to %.6g", name, lab_readout::frames, bottom, top);
        put_line(title_line + k, title, label_colour);
        g.top[k] = top;
        g.bottom[k] = bottom;
    }
    const int reach = at.ticks >= 0 ? (g.chart_height - 1 - at.ticks) / 2 : 0;
    std::fill(g.dirty.begin(), g.dirty.end(), all ? 1 : 0);
    for (int c = 0; c < g.chart_width; ++c)
        if (!same(g.columns[c], g.shown[k][c]))
            std::fill(g.dirty.begin() + std::max(c - reach, 0), g.dirty.begin() + std::min(c + reach + 1, g.chart_width), 1);
    g.shown[k].swap(g.columns);
    for (int c = 0; c < g.chart_width;) {
        if (!g.dirty[c]) {
            ++c;
            continue;
        }
        int first = c;
        for (; c < g.chart_width && g.dirty[c]; ++c)
            put_column(k, c, colour, at);
        changed(g.margin + first, g.chart_y[k], c - first, g.chart_height);
    }
}

// The figures, the two charts, then the view's lines, where they differ from what the
// sheet shows; all of it, the backdrop and the border too, where the lines are others in number.
void lay_out()
{
    lab_readout::text t{};
    if (g.readings.size() > 0)
        t = lab_readout::describe(g.readings.newest(), g.note);
    else
        std::snprintf(t.line[0], sizeof t.line[0], "no frame read yet");
    lab_card::text own = lab_card::under_charts(viewer::lab_shown_as() == viewer::lab_view::balls, viewer::paused(),
                                                g.chosen, ball_rows, g.note);
    if (own.lines >= g.lines_shown)
        g.grown_at = g.samples;
    bool all = own.lines > g.lines_shown || (own.lines < g.lines_shown && g.samples - g.grown_at >= hold_room) ||
               g.view_laid_out != g.view;
    if (all) {
        g.lines_shown = own.lines;
        g.view_laid_out = g.view;
        g.grown_at = g.samples;
        int end = own.lines > 0 ? g.line_y[note_line + own.lines - 1] + g.skip : g.line_y[note_line];
        g.shown_height = std::min(end + g.margin, g.height);
        std::fill(g.pixels.begin(), g.pixels.end(), backdrop);
        for (char *line : g.text)
            line[0] = '\0';
        fill(0, 0, g.width, 1, border);
        fill(0, g.shown_height - 1, g.width, 1, border);
        fill(0, 0, 1, g.shown_height, border);
        fill(g.width - 1, 0, 1, g.shown_height, border);
        changed(0, 0, g.width, g.shown_height);
    }
    for (int i = 0; i < lab_readout::text::figures; ++i)
        put_line(figure_line + i, t.line[i], text_colour);
    put_chart(0, lab_readout::series::kinetic, "kinetic energy", kinetic_colour, all);
    put_chart(1, lab_readout::series::momentum, "momentum", momentum_colour, all);
    // The lines under the charts, and blank ones in the room kept; a line that changes colour
    // is drawn anew whole.
    for (int i = 0; i < g.lines_shown; ++i) {
        uint32_t colour = i >= own.note_first ? label_colour : text_colour;
        if (colour != g.colour[note_line + i])
            g.text[note_line + i][0] = '\0';
        g.colour[note_line + i] = colour;
        put_line(note_line + i, i < own.lines ? own.line[i] : "", colour);
    }
}

} // namespace

void poll()
{
    // Numbered as the title numbers the picture the program is held at: the polls the run
    // has answered. A new run starts at 0, which does not follow, and so a new chart.
    if (!g.listening) {
        lab::listen(lab_card::take, lab::slot::readout);
        g.listening = true;
    }
    const int64_t polls = input::live().polls();
    g.readings.record(polls, lab::read());
    lab_card::at_poll(polls);
    g.note = lab::note();
    ++g.samples;
}

overlay::sheet sheet(int out_w, int out_h)
{
    if (!viewer::lab_shown() || g.failed) {
        compositor::set_readout(0, 0, g.corner);
        return {};
    }
    SDL_Window *window = sdl_backend::window();
    bool fullscreen = window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    int least = readout_place::least_type_height(out_h, fullscreen);
    if (g.built && least != g.least_type)
        release(); // the readings stay: the sheet is laid out again from them
    if (!g.built) {
        g.built = build(least);
        g.failed = !g.built;
        if (g.failed) {
            compositor::set_readout(0, 0, g.corner);
            return {};
        }
    }
    if (viewer::lab_shown_as() != g.view || viewer::paused() != g.paused) {
        g.view = viewer::lab_shown_as();
        g.paused = viewer::paused(); // the card comes with the pause
        ++g.samples;
    }
    if (g.samples != g.laid_out) {
        lay_out();
        g.laid_out = g.samples;
    }
    overlay::sheet s{g.pixels.data(), g.width, g.shown_height, g.width};
    s.centred = false;
    compositor::set_readout(g.width, g.shown_height, g.corner);
    readout_place::layout at = compositor::readout_layout(out_w, out_h);
    s.x = g.x = at.sheet.x;
    s.y = g.y = at.sheet.y;
    s.changes = g.changes.changes;
    std::copy(g.changes.changed, g.changes.changed + g.changes.changes, s.changed);
    g.changes.changes = 0;
    return s;
}

const lab_readout::history &readings() { return g.readings; }

bool chart_frame(int x, int y, int64_t *frame)
{
    if (!viewer::lab_shown() || !g.built || g.laid_out == none)
        return false;
    int c = x - g.x - g.margin, row = y - g.y;
    for (int k : {0, 1})
        if (row >= g.chart_y[k] && row < g.chart_y[k] + g.chart_height)
            return lab_readout::swept_frame(g.readings, g.chart_width, c, frame);
    return false;
}

bool press(int x, int y)
{
    if (!viewer::lab_shown() || !g.built || g.laid_out == none || x < g.x || x >= g.x + g.width || y < g.y ||
        y >= g.y + g.shown_height)
        return false;
    g.corner = readout_place::next(g.corner);
    return true;
}

void choose(int ball)
{
    if (ball != g.chosen) {
        g.chosen = ball;
        ++g.samples;
    }
}

void release()
{
    g.glyphs = {};
    g.pixels = {};
    g.columns = {};
    g.shown[0] = g.shown[1] = {};
    g.dirty = {};
    g.changes.changes = 0;
    g.built = g.failed = false;
}

} // namespace lab_overlay
