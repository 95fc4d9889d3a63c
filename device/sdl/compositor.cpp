// SPDX-License-Identifier: MIT
// The compositor: the page last shown, the rows a new page changes, and the two present
// paths that put them on the display.
#include "device/sdl/compositor.h"

#include <SDL_opengl.h>
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "core/canvas.h"
#include "device/sdl/sdl_backend.h"

namespace {

constexpr int widest = 16384; // the widest and tallest output drawn

struct state {
    SDL_Window *window = nullptr;
    compositor::path path = compositor::path::surface;
    int width = 0, height = 0, shown_height = 0;
    int largest_w = widest, largest_h = widest;
    bool have_page = false;  // nothing is drawn before the program's first page
    bool whole_next = false; // the output missed a picture: the next one draws everything
    uint8_t shown[canvas::max_width * canvas::max_height]; // the page last taken
    // Of each row still to be composed, the first and last column that changed; a row
    // with nothing to compose has lo > hi.
    int lo[canvas::max_height], hi[canvas::max_height];

    // Texture path: the page in colours, as the texture holds it.
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    uint32_t rgb[canvas::max_width * canvas::max_height];

    // Surface path: the surface size the maps were made for, and the maps.
    int out_w = 0, out_h = 0;
    SDL_Rect box{};                        // the page's letterbox in surface pixels
    // The nearest-pixel maps: the first box column and row that show each page column
    // and row, and one past the last.
    int first_column[canvas::max_width + 1];
    int first_row[canvas::max_height + 1];
    uint32_t colour[16];                   // the palette in the surface's pixel format
    SDL_Rect bands[canvas::max_height];    // runs of surface rows to put on the display
};

state g;

// Box position i of n shows source position (2i + 1) * size / 2n: the source pixel under
// the centre of the box pixel, so that a whole factor repeats every pixel equally often.
int nearest(int i, int n, int size)
{
    return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * size / (2 * static_cast<int64_t>(n)));
}

uint64_t eight(const uint8_t *p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The first and last place at which two rows of n pixels differ; false when nowhere.
bool differ(const uint8_t *a, const uint8_t *b, int n, int *first, int *last)
{
    if (std::memcmp(a, b, n) == 0)
        return false;
    int i = 0;
    while (i + 8 <= n && eight(a + i) == eight(b + i))
        i += 8;
    while (a[i] == b[i])
        ++i;
    int j = n;
    while (j - 8 > i && eight(a + j - 8) == eight(b + j - 8))
        j -= 8;
    while (a[j - 1] == b[j - 1])
        --j;
    *first = i;
    *last = j - 1;
    return true;
}

// A software rasteriser behind the renderer: SDL's own, or a GL that draws on the CPU.
bool software(SDL_Renderer *renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE))
        return true;
    if (std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using get_string = const GLubyte *(APIENTRY *)(GLenum);
    auto get = reinterpret_cast<get_string>(SDL_GL_GetProcAddress("glGetString"));
    const char *name = get ? reinterpret_cast<const char *>(get(GL_RENDERER)) : nullptr;
    if (!name)
        return true;
    for (const char *rasteriser : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "GDI Generic"})
        if (std::strstr(name, rasteriser))
            return true;
    return false;
}

bool open_texture(SDL_Renderer *renderer)
{
    g.renderer = renderer ? renderer : SDL_CreateRenderer(g.window, -1, 0);
    if (g.renderer)
        g.texture = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, g.width,
                                      g.height);
    if (g.texture) {
        g.path = compositor::path::texture;
        return true;
    }
    if (g.renderer)
        SDL_DestroyRenderer(g.renderer);
    g.renderer = nullptr;
    return false;
}

bool open_surface()
{
    // Left to itself SDL backs a window surface with a texture of its own renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface *surface = SDL_GetWindowSurface(g.window);
    if (!surface || surface->format->BytesPerPixel != 4)
        return false;
    for (int i = 0; i < 16; ++i) {
        uint32_t c = canvas::palette[i];
        g.colour[i] = SDL_MapRGB(surface->format, (c >> 16) & 255, (c >> 8) & 255, c & 255);
    }
    g.out_w = g.out_h = 0;
    g.path = compositor::path::surface;
    return true;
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

bool fits(int w, int h) { return w > 0 && h > 0 && w <= g.largest_w && h <= g.largest_h; }

// The window's surface while it is no larger than the display, with the maps for its size.
SDL_Surface *surface()
{
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(g.window, &w, &h);
    if (!fits(w, h))
        return nullptr;
    SDL_Surface *s = SDL_GetWindowSurface(g.window);
    if (!s || !fits(s->w, s->h))
        return nullptr;
    if (s->w != g.out_w || s->h != g.out_h) {
        g.out_w = s->w;
        g.out_h = s->h;
        g.box = compositor::letterbox(s->w, s->h);
        first_shown(g.first_column, g.width, g.box.w);
        first_shown(g.first_row, g.height, g.box.h);
        g.whole_next = true;
    }
    return s;
}

void mark_all()
{
    std::fill(g.lo, g.lo + g.height, 0);
    std::fill(g.hi, g.hi + g.height, g.width - 1);
}

void mark_none()
{
    std::fill(g.lo, g.lo + g.height, g.width);
    std::fill(g.hi, g.hi + g.height, -1);
}

uint32_t *surface_row(SDL_Surface *s, int y)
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

// The page's changed rows into the surface, each composed once into the first box row that
// shows it and copied down the others; only those rows go to the display.
bool page_into_surface(bool whole)
{
    SDL_Surface *s = surface();
    if (!s)
        return false;
    if (g.whole_next)
        whole = true;
    g.whole_next = false;
    if (whole) {
        const SDL_Rect &b = g.box;
        const SDL_Rect bars[] = {{0, 0, s->w, b.y}, {0, b.y + b.h, s->w, s->h - b.y - b.h},
                                 {0, b.y, b.x, b.h}, {b.x + b.w, b.y, s->w - b.x - b.w, b.h}};
        SDL_FillRects(s, bars, 4, g.colour[0]);
    }
    if (whole)
        mark_all();
    int n = 0;
    for (int r = 0; r < g.height; ++r) {
        if (g.lo[r] > g.hi[r])
            continue;
        int top = g.first_row[r], end = g.first_row[r + 1];
        int left = g.first_column[g.lo[r]], right = g.first_column[g.hi[r] + 1];
        if (top == end || left == right)
            continue;
        uint32_t *out = surface_row(s, top);
        compose_row(out, g.shown + r * g.width, g.lo[r], g.hi[r]);
        for (int y = top + 1; y < end; ++y)
            std::memcpy(surface_row(s, y) + left, out + left, sizeof *out * (right - left));
        // Rows next to each other go up as one band as wide as all of theirs: the surface
        // holds the picture between the spans already.
        SDL_Rect &last = g.bands[n > 0 ? n - 1 : 0];
        if (n > 0 && last.y + last.h == g.box.y + top) {
            int x0 = std::min(last.x, g.box.x + left), x1 = std::max(last.x + last.w, g.box.x + right);
            last = SDL_Rect{x0, last.y, x1 - x0, last.h + end - top};
        } else {
            g.bands[n++] = SDL_Rect{g.box.x + left, g.box.y + top, right - left, end - top};
        }
    }
    if (whole)
        SDL_UpdateWindowSurface(g.window);
    else if (n > 0)
        SDL_UpdateWindowSurfaceRects(g.window, g.bands, n);
    return true;
}

// The changed band of rows into the texture, then the texture letterboxed into the window.
bool page_into_texture(bool whole)
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(g.renderer, &w, &h);
    if (!fits(w, h))
        return false;
    if (g.whole_next)
        whole = true;
    g.whole_next = false;
    if (whole)
        mark_all();
    int first = g.height, last = -1, left = g.width, right = -1;
    for (int r = 0; r < g.height; ++r) {
        if (g.lo[r] > g.hi[r])
            continue;
        for (int x = g.lo[r]; x <= g.hi[r]; ++x)
            g.rgb[r * g.width + x] = canvas::palette[g.shown[r * g.width + x] & 15];
        first = std::min(first, r);
        last = r;
        left = std::min(left, g.lo[r]);
        right = std::max(right, g.hi[r]);
    }
    if (last < 0 && !whole)
        return true;
    if (last >= 0) {
        SDL_Rect band{left, first, right - left + 1, last - first + 1};
        SDL_UpdateTexture(g.texture, &band, g.rgb + first * g.width + left, g.width * 4);
    }
    SDL_Rect box = compositor::letterbox(w, h);
    SDL_SetRenderDrawColor(g.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g.renderer);
    SDL_RenderCopy(g.renderer, g.texture, nullptr, &box);
    SDL_RenderPresent(g.renderer);
    return true;
}

// One picture: the page into the output. The window's own marks over the page are to be
// drawn after it and before the output goes to the display, on both paths alike.
void compose(bool whole)
{
    if (!g.have_page)
        return;
    bool drawn = g.path == compositor::path::texture ? page_into_texture(whole) : page_into_surface(whole);
    if (!drawn)
        g.whole_next = true;
    mark_none();
}

} // namespace

namespace compositor {

bool open(SDL_Window *window, int width, int height, int shown_height)
{
    g.window = window;
    g.width = width;
    g.height = height;
    g.shown_height = shown_height;
    g.have_page = false;
    mark_none();
    const char *asked = SDL_getenv("BALLSIM_PRESENT");
    if (asked && std::strcmp(asked, "texture") == 0)
        return open_texture(nullptr);
    if (asked && std::strcmp(asked, "surface") == 0)
        return open_surface();
    if (!sdl_backend::x11_without_gpu(window)) {
        SDL_Renderer *probe = SDL_CreateRenderer(window, -1, 0);
        if (probe && !software(probe))
            return open_texture(probe);
        if (probe)
            SDL_DestroyRenderer(probe);
    }
    return open_surface() || open_texture(nullptr);
}

void close()
{
    if (g.texture)
        SDL_DestroyTexture(g.texture);
    if (g.renderer)
        SDL_DestroyRenderer(g.renderer);
    g.texture = nullptr;
    g.renderer = nullptr;
    g.window = nullptr;
    g.have_page = false;
}

path current() { return g.path; }

void set_largest(int w, int h)
{
    g.largest_w = std::min(w, widest);
    g.largest_h = std::min(h, widest);
}

void show_page(const uint8_t *pixels)
{
    if (!g.window)
        return;
    for (int r = 0; r < g.height; ++r) {
        const uint8_t *in = pixels + r * g.width;
        uint8_t *kept = g.shown + r * g.width;
        int a = 0, b = 0;
        if (!differ(in, kept, g.width, &a, &b))
            continue;
        std::memcpy(kept + a, in + a, b - a + 1);
        g.lo[r] = std::min(g.lo[r], a);
        g.hi[r] = std::max(g.hi[r], b);
    }
    bool first = !g.have_page;
    g.have_page = true;
    compose(first);
}

void redraw()
{
    if (g.window)
        compose(true);
}

SDL_Rect letterbox(int outer_w, int outer_h)
{
    int64_t lw = g.width, lh = g.shown_height;
    int64_t w = std::max(outer_w, 1), h = std::max(outer_h, 1);
    if (w * lh <= h * lw)
        h = (2 * w * lh + lw) / (2 * lw);
    else
        w = (2 * h * lw + lh) / (2 * lh);
    return SDL_Rect{static_cast<int>((outer_w - w) / 2), static_cast<int>((outer_h - h) / 2), static_cast<int>(w),
                    static_cast<int>(h)};
}

} // namespace compositor
