// SPDX-License-Identifier: MIT
// The present path with a GPU: a streaming texture of the page that the renderer scales
// into the window's letterbox, the part on view with nearest pixels, and a texture for each
// overlay's sheet over it; only the band of rows that changed is uploaded.
#include <algorithm>
#include <cstddef>

#include "core/canvas.h"
#include "device/sdl/compositor.h"
#include "device/sdl/compositor_paths.h"
#include "device/sdl/sdl_backend.h"

namespace {

constexpr int most_sheets = 4;

// An overlay's sheet as a texture, uploaded again whole when the sheet is another, and
// otherwise in the areas it names as changed.
struct sheet_texture {
    SDL_Texture *texture = nullptr;
    int width = 0, height = 0;
    const uint32_t *pixels = nullptr;
};

struct state {
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    sheet_texture sheets[most_sheets];
    uint32_t rgb[canvas::max_width * canvas::max_height]; // the page in colours, as the texture holds it
};

state g;

// The part of the page on view, drawn into the box: a source rectangle of whole pixels that
// covers it, scaled by the zoom and cut to the box.
void copy_view(const SDL_Rect &box, const compositor::page_rows &page)
{
    const view::zoomed &v = page.view;
    int zoom = v.zoom > 0 ? v.zoom : 1;
    SDL_Rect source{v.left, v.top, std::min((page.width + zoom - 1) / zoom, page.width - v.left),
                    std::min((page.height + zoom - 1) / zoom, page.height - v.top)};
    SDL_FRect target{static_cast<float>(box.x), static_cast<float>(box.y),
                     static_cast<float>(static_cast<double>(box.w) * source.w * zoom / page.width),
                     static_cast<float>(static_cast<double>(box.h) * source.h * zoom / page.height)};
    SDL_RenderSetClipRect(g.renderer, &box);
    SDL_RenderCopyF(g.renderer, g.texture, &source, &target);
    SDL_RenderSetClipRect(g.renderer, nullptr);
}

void draw_sheet(sheet_texture &t, const overlay::sheet &s, bool whole, int out_w, int out_h)
{
    if (!t.texture || t.width != s.width || t.height != s.height) {
        if (t.texture)
            SDL_DestroyTexture(t.texture);
        t = sheet_texture{};
        t.texture = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, s.width, s.height);
        if (!t.texture)
            return;
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        t.width = s.width;
        t.height = s.height;
    }
    if (t.pixels != s.pixels || whole) {
        SDL_UpdateTexture(t.texture, nullptr, s.pixels, s.pitch * 4);
        t.pixels = s.pixels;
    } else {
        for (int i = 0; i < s.changes; ++i) {
            const overlay::area &a = s.changed[i];
            SDL_Rect part{a.left, a.top, a.right - a.left + 1, a.bottom - a.top + 1};
            SDL_UpdateTexture(t.texture, &part, s.pixels + static_cast<ptrdiff_t>(a.top) * s.pitch + a.left, s.pitch * 4);
        }
    }
    SDL_Rect to{0, 0, s.width, s.height};
    overlay::place(s, out_w, out_h, &to.x, &to.y);
    SDL_RenderCopy(g.renderer, t.texture, nullptr, &to);
}

} // namespace

namespace compositor::texture_path {

bool open(SDL_Window *window, SDL_Renderer *renderer, int width, int height)
{
    g.renderer = renderer ? renderer : SDL_CreateRenderer(window, -1, 0);
    if (g.renderer)
        g.texture = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (g.texture)
        return true;
    close();
    return false;
}

bool draw(const page_rows &page)
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(g.renderer, &w, &h);
    if (!fits(w, h))
        return false;
    int first = page.height, last = -1, left = page.width, right = -1;
    for (int r = 0; r < page.height; ++r) {
        int lo = page.whole ? 0 : page.lo[r], hi = page.whole ? page.width - 1 : page.hi[r];
        if (lo > hi)
            continue;
        for (int x = lo; x <= hi; ++x)
            g.rgb[r * page.width + x] = canvas::palette[page.pixels[r * page.width + x] & 15];
        first = std::min(first, r);
        last = r;
        left = std::min(left, lo);
        right = std::max(right, hi);
    }
    bool sheets_changed = false;
    for (int i = 0; i < page.sheet_count; ++i)
        sheets_changed = sheets_changed || page.sheets[i].changes > 0;
    if (last < 0 && !sheets_changed)
        return true;
    if (last >= 0) {
        SDL_Rect band{left, first, right - left + 1, last - first + 1};
        SDL_UpdateTexture(g.texture, &band, g.rgb + first * page.width + left, page.width * 4);
    }
    // GL sizes its back buffer by the window as the server has it when the first drawing
    // after a present starts, which may be larger than SDL has heard of yet (a size asked for
    // by another client, not yet set back). The size is held from the look at it until GL has
    // taken it for the clear, so that GL never sees a size that was not checked.
    int now_w = 0, now_h = 0;
    bool held = sdl_backend::x11_hold_size(&now_w, &now_h);
    if (held && !fits(now_w, now_h)) {
        sdl_backend::x11_release_size();
        return false;
    }
    // The renderer's back buffer holds nothing worth keeping after a present: all of it again.
    SDL_Rect box = letterbox(w, h);
    SDL_SetRenderDrawColor(g.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g.renderer);
    SDL_RenderFlush(g.renderer);
    if (held)
        sdl_backend::x11_release_size();
    SDL_Rect frame[4];
    int n = frame_rects(box, w, h, frame);
    SDL_SetRenderDrawColor(g.renderer, (frame_colour >> 16) & 255, (frame_colour >> 8) & 255, frame_colour & 255, 255);
    SDL_RenderFillRects(g.renderer, frame, n);
    copy_view(box, page);
    for (int i = 0; i < std::min(page.sheet_count, most_sheets); ++i)
        draw_sheet(g.sheets[i], page.sheets[i], page.whole, w, h);
    SDL_RenderPresent(g.renderer);
    return true;
}

void close()
{
    for (sheet_texture &t : g.sheets) {
        if (t.texture)
            SDL_DestroyTexture(t.texture);
        t = sheet_texture{};
    }
    if (g.texture)
        SDL_DestroyTexture(g.texture);
    if (g.renderer)
        SDL_DestroyRenderer(g.renderer);
    g.texture = nullptr;
    g.renderer = nullptr;
}

} // namespace compositor::texture_path
