// SPDX-License-Identifier: MIT
// The present path with a GPU: a streaming texture of the page that the renderer scales
// into the window's letterbox; only the band of rows that changed is uploaded.
#include <algorithm>

#include "core/canvas.h"
#include "device/sdl/compositor.h"
#include "device/sdl/compositor_paths.h"
#include "device/sdl/sdl_backend.h"

namespace {

struct state {
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    uint32_t rgb[canvas::max_width * canvas::max_height]; // the page in colours, as the texture holds it
    SDL_Texture *sheets[compositor::max_overlays] = {};   // each overlay's, made anew for a sheet of another size
    int sheet_w[compositor::max_overlays] = {}, sheet_h[compositor::max_overlays] = {};
    bool overlaid = false; // the last picture had an overlay up
};

state g;

// The sheet over what the renderer drew, blended by its straight alpha; false when the
// texture for it cannot be made.
bool lay(int i, const overlay::sheet &s, int out_w, int out_h)
{
    if (!g.sheets[i] || g.sheet_w[i] != s.width || g.sheet_h[i] != s.height) {
        if (g.sheets[i])
            SDL_DestroyTexture(g.sheets[i]);
        g.sheets[i] = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s.width,
                                        s.height);
        g.sheet_w[i] = g.sheets[i] ? s.width : 0;
        g.sheet_h[i] = g.sheets[i] ? s.height : 0;
        if (!g.sheets[i] || SDL_SetTextureBlendMode(g.sheets[i], SDL_BLENDMODE_BLEND) != 0)
            return false;
    }
    SDL_Rect to{0, 0, s.width, s.height};
    overlay::place(s, out_w, out_h, &to.x, &to.y);
    return SDL_UpdateTexture(g.sheets[i], nullptr, s.pixels, s.pitch * 4) == 0 &&
           SDL_RenderCopy(g.renderer, g.sheets[i], nullptr, &to) == 0;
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
    overlay::sheet sheets[max_overlays];
    int up = overlay_sheets(w, h, sheets);
    if (last < 0 && up == 0 && !g.overlaid)
        return true;
    g.overlaid = up > 0;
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
    SDL_RenderCopy(g.renderer, g.texture, nullptr, &box);
    for (int i = 0; i < up; ++i)
        lay(i, sheets[i], w, h);
    SDL_RenderPresent(g.renderer);
    return true;
}

void close()
{
    for (int i = 0; i < max_overlays; ++i) {
        if (g.sheets[i])
            SDL_DestroyTexture(g.sheets[i]);
        g.sheets[i] = nullptr;
        g.sheet_w[i] = g.sheet_h[i] = 0;
    }
    g.overlaid = false;
    if (g.texture)
        SDL_DestroyTexture(g.texture);
    if (g.renderer)
        SDL_DestroyRenderer(g.renderer);
    g.texture = nullptr;
    g.renderer = nullptr;
}

} // namespace compositor::texture_path
