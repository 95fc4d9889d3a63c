// SPDX-License-Identifier: MIT
// The present path without a GPU: the window's own surface, drawn here in one pass of
// palette lookup and nearest-pixel scaling through a column map and a row map of the part
// of the page on view, the overlays laid over it, and only the rows that changed and the
// overlays' changed areas put on the display.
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
    // runs of surface rows, and the sheets' changed areas, to put on the display
    SDL_Rect bands[canvas::max_height + 4 * overlay::most_changes];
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
    SDL_Rect box = compositor::letterbox(s->w, s->h); // the readout moves it
    *remapped = s->w != g.out_w || s->h != g.out_h || view.zoom != g.view.zoom || view.left != g.view.left ||
                view.top != g.view.top || box.x != g.box.x || box.y != g.box.y || box.w != g.box.w || box.h != g.box.h;
    if (*remapped) {
        g.out_w = s->w;
        g.out_h = s->h;
        g.view = view;
        g.box = box;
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

// The letterbox's bars and the frame at the picture's edge, within clip.
void fill_bars(SDL_Surface *s, const SDL_Rect &clip)
{
    const SDL_Rect &b = g.box;
    const SDL_Rect bars[] = {{0, 0, s->w, b.y}, {0, b.y + b.h, s->w, s->h - b.y - b.h},
                             {0, b.y, b.x, b.h}, {b.x + b.w, b.y, s->w - b.x - b.w, b.h}};
    SDL_Rect part;
    for (const SDL_Rect &bar : bars)
        if (SDL_IntersectRect(&bar, &clip, &part))
            SDL_FillRect(s, &part, g.colour[0]);
    SDL_Rect frame[4];
    int n = compositor::frame_rects(b, s->w, s->h, frame);
    uint32_t c = compositor::frame_colour;
    for (int i = 0; i < n; ++i)
        if (SDL_IntersectRect(&frame[i], &clip, &part))
            SDL_FillRect(s, &part, SDL_MapRGB(s->format, (c >> 16) & 255, (c >> 8) & 255, c & 255));
}

// The sheets over surface rows top to end - 1, columns left to right - 1.
void lay_sheets(SDL_Surface *s, const compositor::page_rows &page, int top, int end, int left, int right)
{
    if (!g.rgb)
        return;
    for (int i = 0; i < page.sheet_count; ++i)
        overlay::blend(page.sheets[i], static_cast<uint32_t *>(s->pixels), s->pitch / 4, s->w, s->h,
                       overlay::area{left, top, right - 1, end - 1});
}

// The page position shown at box position at: the last whose first box position is at or
// before it (positions out of view show at none, and share the next one's first).
int shown_at(const int *first, int size, int at)
{
    return static_cast<int>(std::upper_bound(first, first + size + 1, at) - first) - 1;
}

// A rectangle of the surface drawn anew: the page under it, the bars and the frame, and the
// sheets over them.
void recompose(SDL_Surface *s, const compositor::page_rows &page, SDL_Rect r)
{
    const SDL_Rect all{0, 0, s->w, s->h};
    if (!SDL_IntersectRect(&r, &all, &r))
        return;
    fill_bars(s, r);
    SDL_Rect in_box;
    if (SDL_IntersectRect(&r, &g.box, &in_box)) {
        // box columns x0 to x1 - 1, rows y0 to y1 - 1
        int x0 = in_box.x - g.box.x, x1 = x0 + in_box.w, y0 = in_box.y - g.box.y, y1 = y0 + in_box.h;
        int c0 = shown_at(g.first_column, page.width, x0);
        for (int row = shown_at(g.first_row, page.height, y0); row < page.height && g.first_row[row] < y1; ++row) {
            int top = std::max(g.first_row[row], y0), end = std::min(g.first_row[row + 1], y1);
            if (top >= end)
                continue;
            uint32_t *out = box_row(s, top);
            const uint8_t *in = page.pixels + row * page.width;
            for (int c = c0; c < page.width && g.first_column[c] < x1; ++c) {
                uint32_t colour = g.colour[in[c] & 15];
                for (int x = std::max(g.first_column[c], x0); x < std::min(g.first_column[c + 1], x1); ++x)
                    out[x] = colour;
            }
            for (int y = top + 1; y < end; ++y)
                std::memcpy(box_row(s, y) + x0, out + x0, sizeof *out * (x1 - x0));
        }
    }
    lay_sheets(s, page, r.y, r.y + r.h, r.x, r.x + r.w);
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
// the others, the sheets laid over it; then the areas of the sheets that changed are drawn
// anew with what lies under them.
bool draw(const page_rows &page)
{
    bool remapped = false;
    SDL_Surface *s = surface(page.width, page.height, page.view, &remapped);
    if (!s)
        return false;
    if (page.whole || remapped) {
        const SDL_Rect all{0, 0, s->w, s->h};
        fill_bars(s, all);
        for (int r = 0; r < page.height; ++r) {
            int top = g.first_row[r], end = g.first_row[r + 1];
            if (top == end)
                continue;
            uint32_t *out = box_row(s, top);
            compose_row(out, page.pixels + r * page.width, 0, page.width - 1);
            for (int y = top + 1; y < end; ++y)
                std::memcpy(box_row(s, y), out, sizeof *out * g.box.w);
        }
        lay_sheets(s, page, 0, s->h, 0, s->w);
        SDL_UpdateWindowSurface(g.window);
        return true;
    }
    int n = 0;
    for (int r = 0; r < page.height; ++r) {
        int lo = page.lo[r], hi = page.hi[r];
        if (lo > hi)
            continue;
        int top = g.first_row[r], end = g.first_row[r + 1];
        int left = g.first_column[lo], right = g.first_column[hi + 1];
        if (top == end || left == right)
            continue;
        uint32_t *out = box_row(s, top);
        compose_row(out, page.pixels + r * page.width, lo, hi);
        for (int y = top + 1; y < end; ++y)
            std::memcpy(box_row(s, y) + left, out + left, sizeof *out * (right - left));
        lay_sheets(s, page, g.box.y + top, g.box.y + end, g.box.x + left, g.box.x + right);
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
    for (int i = 0; i < page.sheet_count; ++i) {
        const overlay::sheet &sheet = page.sheets[i];
        int x = 0, y = 0;
        overlay::place(sheet, s->w, s->h, &x, &y);
        for (int k = 0; k < sheet.changes; ++k) {
            const overlay::area &a = sheet.changed[k];
            SDL_Rect r{x + a.left, y + a.top, a.right - a.left + 1, a.bottom - a.top + 1};
            const SDL_Rect all{0, 0, s->w, s->h};
            if (!SDL_IntersectRect(&r, &all, &r))
                continue;
            recompose(s, page, r);
            g.bands[n++] = r;
        }
    }
    if (n > 0)
        SDL_UpdateWindowSurfaceRects(g.window, g.bands, n);
    return true;
}

void close() { g.window = nullptr; }

} // namespace compositor::surface_path
