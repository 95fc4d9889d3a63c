// SPDX-License-Identifier: MIT
// The present path without a GPU: the window's own surface, drawn here in one pass of
// palette lookup and nearest-pixel scaling through a column map and a row map of the part
// of the page on view, the overlays laid over it, and only the rows that changed put on
// the display.
#include <algorithm>
#include <cstring>

#include "core/canvas.h"
#include "device/sdl/compositor.h"
#include "device/sdl/compositor_paths.h"

namespace {

struct state {
    SDL_Window *window = nullptr;
    int out_w = 0, out_h = 0; // the surface the maps were made for
    view::zoomed view{};      // and the part of the page on view
    SDL_Rect box{};           // the page's letterbox in surface pixels
    // The nearest-pixel maps: the first box column and row that show each page column
    // and row, and one past the last.
    int first_column[canvas::max_width + 1];
    int first_row[canvas::max_height + 1];
    uint32_t colour[16];                // the palette in the surface's pixel format
    bool rgb = false;                   // that format is 0x00RRGGBB, which the sheets are laid over
    SDL_Rect bands[canvas::max_height]; // runs of surface rows to put on the display
};

state g;

// The inverse of the nearest map from n box positions onto the size / zoom source positions
// from from on (view::shown_pixel): for each source position (and one past the last), the
// first box position that shows it or a later one. Positions out of view show nowhere.
void first_shown(int *first, int size, int n, int from, int zoom)
{
    int i = 0;
    for (int p = 0; p <= size; ++p) {
        while (i < n && view::shown_pixel(from, size, zoom, i, n) < p)
            ++i;
        first[p] = i;
    }
}

// The window's surface while it is no larger than the display, with the maps for its
// size; *remapped when they were made anew, for a surface whose pixels are not ours yet.
SDL_Surface *surface(int width, int height, const view::zoomed &view, bool *remapped)
{
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(g.window, &w, &h);
    if (!compositor::fits(w, h))
        return nullptr;
    SDL_Surface *s = SDL_GetWindowSurface(g.window);
    if (!s || !compositor::fits(s->w, s->h))
        return nullptr;
    *remapped = s->w != g.out_w || s->h != g.out_h || view.zoom != g.view.zoom || view.left != g.view.left ||
                view.top != g.view.top;
    if (*remapped) {
        g.out_w = s->w;
        g.out_h = s->h;
        g.view = view;
        g.box = compositor::letterbox(s->w, s->h);
        first_shown(g.first_column, width, g.box.w, view.left, view.zoom);
        first_shown(g.first_row, height, g.box.h, view.top, view.zoom);
    }
    return s;
}

uint32_t *box_row(SDL_Surface *s, int y)
{
    return reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(s->pixels) + (g.box.y + y) * s->pitch) + g.box.x;
}

// Columns lo to hi of a page row into a row of the box: each page pixel through the palette
// once, spread over the box columns that show it.
void compose_row(uint32_t *out, const uint8_t *in, int lo, int hi)
{
    for (int c = lo; c <= hi; ++c) {
        uint32_t colour = g.colour[in[c] & 15];
        for (int x = g.first_column[c]; x < g.first_column[c + 1]; ++x)
            out[x] = colour;
    }
}

void fill_bars(SDL_Surface *s)
{
    const SDL_Rect &b = g.box;
    const SDL_Rect bars[] = {{0, 0, s->w, b.y}, {0, b.y + b.h, s->w, s->h - b.y - b.h},
                             {0, b.y, b.x, b.h}, {b.x + b.w, b.y, s->w - b.x - b.w, b.h}};
    SDL_FillRects(s, bars, 4, g.colour[0]);
    SDL_Rect frame[4];
    int n = compositor::frame_rects(b, s->w, s->h, frame);
    uint32_t c = compositor::frame_colour;
    SDL_FillRects(s, frame, n, SDL_MapRGB(s->format, (c >> 16) & 255, (c >> 8) & 255, c & 255));
}

// The sheets over surface rows top to end - 1, within clip's columns.
void lay_sheets(SDL_Surface *s, const compositor::page_rows &page, int top, int end, int left, int right)
{
    if (!g.rgb)
        return;
    for (int i = 0; i < page.sheet_count; ++i)
        overlay::blend(page.sheets[i], static_cast<uint32_t *>(s->pixels), s->pitch / 4, s->w, s->h,
                       overlay::area{left, top, right, end - 1});
}

} // namespace

namespace compositor::surface_path {

bool open(SDL_Window *window)
{
    // Left to itself SDL backs a window surface with a texture of its own renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface *s = SDL_GetWindowSurface(window);
    if (!s || s->format->BytesPerPixel != 4)
        return false;
    for (int i = 0; i < 16; ++i) {
        uint32_t c = canvas::palette[i];
        g.colour[i] = SDL_MapRGB(s->format, (c >> 16) & 255, (c >> 8) & 255, c & 255);
    }
    g.rgb = s->format->Rmask == 0xFF0000 && s->format->Gmask == 0xFF00 && s->format->Bmask == 0xFF;
    g.window = window;
    g.out_w = g.out_h = 0;
    return true;
}

// Each changed row is composed once into the first box row that shows it and copied down
// the others.
bool draw(const page_rows &page)
{
    bool remapped = false;
    SDL_Surface *s = surface(page.width, page.height, page.view, &remapped);
    if (!s)
        return false;
    bool whole = page.whole || remapped;
    if (whole)
        fill_bars(s);
    int n = 0;
    for (int r = 0; r < page.height; ++r) {
        int lo = whole ? 0 : page.lo[r], hi = whole ? page.width - 1 : page.hi[r];
        if (lo > hi)
            continue;
        if (page.sheet_count > 0) { // the sheets are laid over whole rows of the picture
            lo = 0;
            hi = page.width - 1;
        }
        int top = g.first_row[r], end = g.first_row[r + 1];
        int left = g.first_column[lo], right = g.first_column[hi + 1];
        if (top == end || left == right)
            continue;
        uint32_t *out = box_row(s, top);
        compose_row(out, page.pixels + r * page.width, lo, hi);
        for (int y = top + 1; y < end; ++y)
            std::memcpy(box_row(s, y) + left, out + left, sizeof *out * (right - left));
        if (page.sheet_count > 0 && !whole)
            lay_sheets(s, page, g.box.y + top, g.box.y + end, g.box.x, g.box.x + g.box.w - 1);
        // Rows next to each other go up as one band as wide as all of theirs: the surface
        // holds the picture between their spans already.
        SDL_Rect &last = g.bands[n > 0 ? n - 1 : 0];
        if (n > 0 && last.y + last.h == g.box.y + top) {
            int x0 = std::min(last.x, g.box.x + left), x1 = std::max(last.x + last.w, g.box.x + right);
            last = SDL_Rect{x0, last.y, x1 - x0, last.h + end - top};
        } else {
            g.bands[n++] = SDL_Rect{g.box.x + left, g.box.y + top, right - left, end - top};
        }
    }
    if (whole && page.sheet_count > 0) // over the bars too
        lay_sheets(s, page, 0, s->h, 0, s->w - 1);
    if (whole)
        SDL_UpdateWindowSurface(g.window);
    else if (n > 0)
        SDL_UpdateWindowSurfaceRects(g.window, g.bands, n);
    return true;
}

void close() { g.window = nullptr; }

} // namespace compositor::surface_path
