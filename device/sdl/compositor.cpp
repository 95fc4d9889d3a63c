// SPDX-License-Identifier: MIT
// The compositor: the present path chosen for what the window runs on, the page last
// shown and the columns of each row that a new page changed since.
#include "device/sdl/compositor.h"

#include <SDL_opengl.h>
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "core/canvas.h"
#include "device/common/changes.h"
#include "device/sdl/compositor_paths.h"
#include "device/sdl/sdl_backend.h"

namespace {

constexpr int widest = 16384; // the widest and tallest output drawn
constexpr int most_overlays = 8;

enum class present_path { texture, surface };

struct state {
    SDL_Window *window = nullptr;
    present_path path = present_path::surface;
    int width = 0, height = 0, shown_height = 0;
    int largest_w = widest, largest_h = widest;
    bool have_page = false;  // nothing is drawn before the program's first page
    bool whole_next = false; // the output missed a picture: the next one draws everything
    uint8_t shown[canvas::max_width * canvas::max_height]; // the page last taken
    const uint8_t *taken = nullptr;                        // from there
    // Of each row, the first and last column changed since it was last drawn; lo > hi: none.
    int lo[canvas::max_height], hi[canvas::max_height];
    view::zoomed view{};
    overlay::source sources[most_overlays] = {};
    int source_count = 0;
    overlay::sheet sheets[most_overlays]; // as last drawn
    int sheet_count = 0;
    int readout_w = 0, readout_h = 0; // the lab readout's sheet, in output pixels
    readout_place::corner readout_corner = readout_place::corner::top_left;
};

// The same sheet as before, its pixels changed at most where it names changes.
bool same_sheet(const overlay::sheet &a, const overlay::sheet &b)
{
    return a.pixels == b.pixels && a.width == b.width && a.height == b.height && a.pitch == b.pitch &&
           a.centred == b.centred && a.x == b.x && a.y == b.y;
}

state g;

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

bool asked_for(const char *name)
{
    const char *asked = SDL_getenv("BALLSIM_PRESENT");
    return asked && std::strcmp(asked, name) == 0;
}

// Where the display offers no direct rendering, no renderer is made to find that out.
present_path choose(SDL_Renderer **probe)
{
    if (asked_for("texture"))
        return present_path::texture;
    if (asked_for("surface") || sdl_backend::x11_without_gpu(g.window))
        return present_path::surface;
    *probe = SDL_CreateRenderer(g.window, -1, 0);
    if (*probe && !software(*probe))
        return present_path::texture;
    if (*probe)
        SDL_DestroyRenderer(*probe);
    *probe = nullptr;
    return present_path::surface;
}

void mark_none()
{
    std::fill(g.lo, g.lo + g.height, g.width);
    std::fill(g.hi, g.hi + g.height, -1);
}

// One picture: the page's rows still to be drawn, and the window's own marks over them,
// into the output of the path, and onto the display.
void compose(bool whole)
{
    if (!g.have_page)
        return;
    // The overlays' sheets for the output as it is: one that came or went, or that has
    // other pixels, size or place, is drawn anew with all the picture; one that kept them,
    // in the areas it names as changed, with the picture under them.
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(g.window, &w, &h);
    // The readout, as it comes or goes or changes its size, moves the picture and with it
    // the overlays placed by the picture: they are asked again for the picture's new place.
    overlay::sheet sheets[most_overlays];
    int n = 0;
    for (int pass = 0; pass < 2; ++pass) {
        int readout_w = g.readout_w, readout_h = g.readout_h;
        readout_place::corner readout_corner = g.readout_corner;
        n = 0;
        for (int i = 0; i < g.source_count; ++i) {
            overlay::sheet s = g.sources[i](w, h);
            if (s.pixels)
                sheets[n++] = s;
        }
        if (readout_w == g.readout_w && readout_h == g.readout_h && readout_corner == g.readout_corner)
            break;
    }
    bool changed = n != g.sheet_count;
    for (int i = 0; i < n && !changed; ++i)
        changed = !same_sheet(sheets[i], g.sheets[i]);
    std::copy(sheets, sheets + n, g.sheets);
    g.sheet_count = n;
    compositor::page_rows page{g.shown, g.width, g.height, g.lo, g.hi, whole || g.whole_next || changed,
                               g.view, g.sheets, g.sheet_count};
    bool drawn = g.path == present_path::texture ? compositor::texture_path::draw(page)
                                                : compositor::surface_path::draw(page);
    g.whole_next = !drawn;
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
    g.whole_next = false;
    mark_none();
    SDL_Renderer *probe = nullptr;
    g.path = choose(&probe);
    if (g.path == present_path::texture)
        return texture_path::open(window, probe, width, height);
    if (surface_path::open(window))
        return true;
    // A window without a surface of its own can still have a renderer.
    g.path = present_path::texture;
    return !asked_for("surface") && texture_path::open(window, nullptr, width, height);
}

void close()
{
    texture_path::close();
    surface_path::close();
    g.window = nullptr;
    g.have_page = false;
    g.source_count = g.sheet_count = 0;
    g.view = view::zoomed{};
}

void set_largest(int w, int h)
{
    g.largest_w = std::min(w, widest);
    g.largest_h = std::min(h, widest);
}

bool fits(int w, int h) { return w > 0 && h > 0 && w <= g.largest_w && h <= g.largest_h; }

void show_page(const uint8_t *pixels, const uint8_t *rows)
{
    if (!g.window)
        return;
    if (!g.have_page || pixels != g.taken)
        rows = nullptr;
    g.taken = pixels;
    for (int r = 0; r < g.height; ++r) {
        if (rows && !rows[r])
            continue;
        const uint8_t *in = pixels + r * g.width;
        uint8_t *kept = g.shown + r * g.width;
        int a = 0, b = 0;
        if (!changes::row_differs(in, kept, g.width, &a, &b))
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

const uint8_t *page() { return g.have_page ? g.shown : nullptr; }

bool set_view(const view::zoomed &view)
{
    if (view.zoom == g.view.zoom && view.left == g.view.left && view.top == g.view.top)
        return false;
    g.view = view;
    g.whole_next = true;
    return true;
}

void add_overlay(overlay::source source)
{
    if (g.source_count < most_overlays)
        g.sources[g.source_count++] = source;
}

int frame_rects(const SDL_Rect &box, int out_w, int out_h, SDL_Rect *rects)
{
    int n = 0;
    int x0 = std::max(box.x - 1, 0), x1 = std::min(box.x + box.w + 1, out_w);
    if (box.y > 0)
        rects[n++] = SDL_Rect{x0, box.y - 1, x1 - x0, 1};
    if (box.y + box.h < out_h)
        rects[n++] = SDL_Rect{x0, box.y + box.h, x1 - x0, 1};
    if (box.x > 0)
        rects[n++] = SDL_Rect{box.x - 1, box.y, 1, box.h};
    if (box.x + box.w < out_w)
        rects[n++] = SDL_Rect{box.x + box.w, box.y, 1, box.h};
    return n;
}

void set_readout(int w, int h, readout_place::corner c)
{
    g.readout_w = w;
    g.readout_h = h;
    g.readout_corner = c;
}

namespace {

// In fullscreen the readout's type is larger, and the picture may shrink to make room for it.
bool fullscreen() { return g.window && (SDL_GetWindowFlags(g.window) & SDL_WINDOW_FULLSCREEN); }

} // namespace

readout_place::layout readout_layout(int out_w, int out_h)
{
    return readout_place::arrange(out_w, out_h, g.width, g.shown_height, g.readout_w, g.readout_h, g.readout_corner,
                                  fullscreen());
}

SDL_Rect letterbox(int outer_w, int outer_h)
{
    // The readout's size is in output pixels: in points where the window has more pixels.
    int pw = outer_w, ph = outer_h;
    if (g.window)
        SDL_GetWindowSizeInPixels(g.window, &pw, &ph);
    int64_t sw = static_cast<int64_t>(g.readout_w) * outer_w / std::max(pw, 1);
    int64_t sh = static_cast<int64_t>(g.readout_h) * outer_h / std::max(ph, 1);
    readout_place::rect r = readout_place::arrange(outer_w, outer_h, g.width, g.shown_height, static_cast<int>(sw),
                                                   static_cast<int>(sh), g.readout_corner, fullscreen())
                                .picture;
    return SDL_Rect{r.x, r.y, r.w, r.h};
}

void page_to_output(double x, double y, int out_w, int out_h, double *ox, double *oy)
{
    SDL_Rect box = letterbox(out_w, out_h);
    *ox = box.x + (x - g.view.left) * g.view.zoom * box.w / std::max(g.width, 1);
    *oy = box.y + (y - g.view.top) * g.view.zoom * box.h / std::max(g.height, 1);
}

// The page's letterbox in the window as it is now.
SDL_Rect window_box()
{
    int w = 1, h = 1;
    SDL_GetWindowSize(g.window, &w, &h);
    return letterbox(std::max(w, 1), std::max(h, 1));
}

void page_per_point(double *across, double *down)
{
    *across = *down = 1;
    if (!g.window)
        return;
    SDL_Rect box = window_box();
    *across = static_cast<double>(g.width) / std::max(box.w, 1);
    *down = static_cast<double>(g.height) / std::max(box.h, 1);
}

bool page_to_output(double px, double py, int out_w, int out_h, double *x, double *y, double *across, double *down)
{
    if (!g.window || g.width <= 0 || g.height <= 0)
        return false;
    SDL_Rect box = letterbox(std::max(out_w, 1), std::max(out_h, 1));
    const int zoom = std::max(g.view.zoom, 1);
    *across = static_cast<double>(box.w) * zoom / g.width;
    *down = static_cast<double>(box.h) * zoom / g.height;
    *x = box.x + (px - g.view.left) * *across;
    *y = box.y + (py - g.view.top) * *down;
    return true;
}

void point_to_page(int wx, int wy, int *px, int *py)
{
    *px = *py = 0;
    if (!g.window)
        return;
    SDL_Rect box = window_box();
    long x = (static_cast<long>(wx) - box.x) * g.width / std::max(box.w, 1);
    long y = (static_cast<long>(wy) - box.y) * g.height / std::max(box.h, 1);
    *px = static_cast<int>(std::clamp(x, 0L, static_cast<long>(g.width - 1)));
    *py = static_cast<int>(std::clamp(y, 0L, static_cast<long>(g.height - 1)));
}

} // namespace compositor
