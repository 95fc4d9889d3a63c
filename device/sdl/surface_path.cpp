// SPDX-License-Identifier: MIT
// The present path without a GPU: the window's own surface, drawn here in one pass of
// palette lookup and nearest-pixel scaling through a column map and a row map, and only
// the rows that changed put on the display.
#include <algorithm>
#include <cstring>

#include "core/canvas.h"
#include "device/sdl/compositor.h"
#include "device/sdl/compositor_paths.h"

namespace {

struct state {
    SDL_Window *window = nullptr;
    int out_w = 0, out_h = 0; // the surface the maps were made for
    SDL_Rect box{};           // the page's letterbox in surface pixels
    // The nearest-pixel maps: the first box column and row that show each page column
    // and row, and one past the last.
    int first_column[canvas::max_width + 1];
    int first_row[canvas::max_height + 1];
    uint32_t colour[16];                // the palette in the surface's pixel format
    SDL_Rect bands[canvas::max_height]; // runs of surface rows to put on the display
    bool rgb = false;                   // the surface's pixels are 0x00RRGGBB, as sheets are blended
    SDL_Rect overlaid{};                // what the last picture's sheets covered
};

state g;

// Box position i of n shows source position (2i + 1) * size / 2n: the source pixel under
// the centre of the box pixel, so that a whole factor repeats every pixel equally often.
int nearest(int i, int n, int size)
{
    return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * size / (2 * static_cast<int64_t>(n)));
}

// The inverse of the nearest map from n box positions onto size source positions: for each
// source position (and one past the last), the first box position that shows it or a later one.
void first_shown(int *first, int size, int n)
{
    int i = 0;
    for (int p = 0; p <= size; ++p) {
        while (i < n && nearest(i, n, size) < p)
            ++i;
        first[p] = i;
    }
}

// The window's surface while it is no larger than the display, with the maps for its
// size; *remapped when they were made anew, for a surface whose pixels are not ours yet.
SDL_Surface *surface(int width, int height, bool *remapped)
{
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(g.window, &w, &h);
    if (!compositor::fits(w, h))
        return nullptr;
    SDL_Surface *s = SDL_GetWindowSurface(g.window);
    if (!s || !compositor::fits(s->w, s->h))
        return nullptr;
    *remapped = s->w != g.out_w || s->h != g.out_h;
    if (*remapped) {
        g.out_w = s->w;
        g.out_h = s->h;
        g.box = compositor::letterbox(s->w, s->h);
        first_shown(g.first_column, width, g.box.w);
        first_shown(g.first_row, height, g.box.h);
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

// The part of the surface that the sheets cover now or covered at the last picture, all of
// which is drawn again: what lies under a sheet changes with it.
SDL_Rect under_sheets(SDL_Surface *s, const overlay::sheet *sheets, int up)
{
    SDL_Rect now{}, all{0, 0, s->w, s->h};
    for (int i = 0; i < up; ++i) {
        SDL_Rect r{0, 0, sheets[i].width, sheets[i].height};
        overlay::place(sheets[i], s->w, s->h, &r.x, &r.y);
        SDL_UnionRect(&now, &r, &now);
    }
    SDL_IntersectRect(&now, &all, &now);
    SDL_Rect under{};
    SDL_UnionRect(&g.overlaid, &now, &under);
    g.overlaid = now;
    return under;
}

void fill_bars(SDL_Surface *s)
{
    const SDL_Rect &b = g.box;
    const SDL_Rect bars[] = {{0, 0, s->w, b.y}, {0, b.y + b.h, s->w, s->h - b.y - b.h},
                             {0, b.y, b.x, b.h}, {b.x + b.w, b.y, s->w - b.x - b.w, b.h}};
    SDL_FillRects(s, bars, 4, g.colour[0]);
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
    g.overlaid = SDL_Rect{};
    return true;
}

// Each changed row is composed once into the first box row that shows it and copied down
// the others.
bool draw(const page_rows &page)
{
    bool remapped = false;
    SDL_Surface *s = surface(page.width, page.height, &remapped);
    if (!s)
        return false;
    overlay::sheet sheets[max_overlays];
    int up = g.rgb ? overlay_sheets(s->w, s->h, sheets) : 0;
    SDL_Rect under = under_sheets(s, sheets, up);
    SDL_Rect in_box{};
    bool overlaid = !SDL_RectEmpty(&under);
    // Only the box's rows and columns are drawn again by page rows: a sheet over the bars
    // has them filled anew, with all the rest.
    bool whole = page.whole || remapped ||
                 (overlaid && !(SDL_IntersectRect(&under, &g.box, &in_box) && SDL_RectEquals(&in_box, &under)));
    // The page columns and box rows under the sheets, drawn again in every row they cross.
    int under_lo = 0, under_hi = -1, under_top = 0, under_end = 0;
    if (overlaid && !whole) {
        under_lo = nearest(under.x - g.box.x, g.box.w, page.width);
        under_hi = nearest(under.x + under.w - 1 - g.box.x, g.box.w, page.width);
        under_top = under.y - g.box.y;
        under_end = under_top + under.h;
    }
    if (whole)
        fill_bars(s);
    int n = 0;
    for (int r = 0; r < page.height; ++r) {
        int lo = whole ? 0 : page.lo[r], hi = whole ? page.width - 1 : page.hi[r];
        int top = g.first_row[r], end = g.first_row[r + 1];
        if (top < under_end && end > under_top) {
            lo = std::min(lo, under_lo);
            hi = std::max(hi, under_hi);
        }
        if (lo > hi)
            continue;
        int left = g.first_column[lo], right = g.first_column[hi + 1];
        if (top == end || left == right)
            continue;
        uint32_t *out = box_row(s, top);
        compose_row(out, page.pixels + r * page.width, lo, hi);
        for (int y = top + 1; y < end; ++y)
            std::memcpy(box_row(s, y) + left, out + left, sizeof *out * (right - left));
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
    for (int i = 0; i < up; ++i)
        overlay::blend(sheets[i], static_cast<uint32_t *>(s->pixels), s->pitch / 4, s->w, s->h,
                       overlay::area{0, 0, s->w - 1, s->h - 1});
    if (whole)
        SDL_UpdateWindowSurface(g.window);
    else if (n > 0)
        SDL_UpdateWindowSurfaceRects(g.window, g.bands, n);
    return true;
}

void close() { g.window = nullptr; }

} // namespace compositor::surface_path
