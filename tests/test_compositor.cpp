// SPDX-License-Identifier: MIT
// The compositor under SDL's dummy video driver, on each present path: a window composed
// picture after picture, only where the page's rows and the sheets' named areas changed,
// holds exactly what composing it whole gives, zoomed or not, with a sheet over the
// picture and the letterbox's bars; and the blend of a sheet rounds every channel to nearest.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "device/common/view.h"
#include "device/sdl/compositor.h"
#include "device/sdl/overlay.h"

namespace {

constexpr int page_w = 640, page_h = 480;
constexpr int sheet_w = 200, sheet_h = 90;

uint8_t page[page_w * page_h];
uint32_t sheet_pixels[sheet_w * sheet_h];
overlay::sheet current; // what the overlay gives at the next picture

// The test's overlay: a sheet that keeps its pixels and place, naming what was changed
// since it was last given.
overlay::sheet test_sheet(int, int)
{
    overlay::sheet s = current;
    current.changes = 0;
    return s;
}

uint32_t seed = 12345;
int next_random(int n)
{
    seed = seed * 1103515245 + 12345;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
}

// A few rectangles of the page in other colours.
void change_page()
{
    for (int k = 0; k < 6; ++k) {
        int x = next_random(page_w), y = next_random(page_h), w = 1 + next_random(90), h = 1 + next_random(40);
        uint8_t colour = static_cast<uint8_t>(next_random(16));
        for (int r = y; r < std::min(y + h, page_h); ++r)
            std::memset(page + r * page_w + x, colour, static_cast<size_t>(std::min(w, page_w - x)));
    }
}

// A rectangle of the sheet in another colour and opacity, named as changed.
void change_sheet()
{
    int x = next_random(sheet_w), y = next_random(sheet_h), w = 1 + next_random(40), h = 1 + next_random(20);
    uint32_t colour = static_cast<uint32_t>(next_random(256)) << 24 | static_cast<uint32_t>(next_random(1 << 24));
    int right = std::min(x + w, sheet_w) - 1, bottom = std::min(y + h, sheet_h) - 1;
    for (int r = y; r <= bottom; ++r)
        for (int c = x; c <= right; ++c)
            sheet_pixels[r * sheet_w + c] = colour;
    overlay::add_change(&current, overlay::area{x, y, right, bottom});
}

std::vector<uint32_t> window_pixels(SDL_Window *window)
{
    SDL_Surface *s = SDL_GetWindowSurface(window);
    std::vector<uint32_t> v;
    for (int y = 0; y < s->h; ++y) {
        const uint32_t *row = reinterpret_cast<const uint32_t *>(static_cast<const uint8_t *>(s->pixels) + y * s->pitch);
        v.insert(v.end(), row, row + s->w);
    }
    return v;
}

class Compositor : public testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("BALLSIM_PRESENT", GetParam(), 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Wider and taller than 4:3 of the page: bars above and below the picture.
        window = SDL_CreateWindow("compositor", 0, 0, 1300, 1000, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        ASSERT_TRUE(compositor::open(window, page_w, page_h, page_h)) << SDL_GetError();
        std::memset(page, 0, sizeof page);
        for (uint32_t &p : sheet_pixels)
            p = 0xD0000000;
        current = overlay::sheet{sheet_pixels, sheet_w, sheet_h, sheet_w, false, 1250, 5};
        compositor::add_overlay(test_sheet);
    }
    void TearDown() override
    {
        compositor::close();
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        unsetenv("BALLSIM_PRESENT");
    }
    SDL_Window *window = nullptr;
};

// Where the sheet lies over the bar and past the window's right edge, and where it lies
// over the picture alone; zoomed in, and back.
TEST_P(Compositor, PictureAfterPictureTheWindowIsWhatComposingItWholeGives)
{
    struct step {
        int sheet_x, sheet_y, zoom;
    };
    const step steps[] = {{1250, 5, 1}, {300, 400, 1}, {40, 900, 2}, {1250, 5, 4}, {300, 400, 1}};
    compositor::show_page(page);
    for (const step &s : steps) {
        SCOPED_TRACE(testing::Message() << "sheet at " << s.sheet_x << ", " << s.sheet_y << ", zoom " << s.zoom);
        current.x = s.sheet_x;
        current.y = s.sheet_y;
        compositor::set_view(view::zoom_view(s.zoom, page_w, page_h, 200.5, 300.5));
        for (int picture = 0; picture < 30; ++picture) {
            if (picture % 3 != 1)
                change_page();
            for (int k = picture % 4; k > 0; --k)
                change_sheet();
            compositor::show_page(page);
            std::vector<uint32_t> shown = window_pixels(window);
            compositor::redraw();
            ASSERT_TRUE(window_pixels(window) == shown) << "picture " << picture;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachPath, Compositor, testing::Values("surface", "texture"));

// Straight alpha, each channel rounded to nearest: over * a + under * (255 - a), over 255,
// for every over, under and opacity, in each channel.
TEST(Overlay, BlendRoundsEveryChannelToNearest)
{
    static uint32_t over[256 * 256], under[256 * 256];
    for (uint32_t a = 1; a < 256; ++a) {
        for (uint32_t o = 0; o < 256; ++o)
            for (uint32_t u = 0; u < 256; ++u) {
                over[o * 256 + u] = a << 24 | o << 16 | (255 - o) << 8 | (o ^ u);
                under[o * 256 + u] = u << 16 | u << 8 | (255 - u);
            }
        overlay::sheet s{over, 256, 256, 256, false, 0, 0};
        overlay::blend(s, under, 256, 256, 256, overlay::area{0, 0, 255, 255});
        auto rounded = [a](uint32_t o, uint32_t u) { return (o * a + u * (255 - a) + 127) / 255; };
        for (uint32_t o = 0; o < 256; ++o)
            for (uint32_t u = 0; u < 256; ++u) {
                uint32_t want = rounded(o, u) << 16 | rounded(255 - o, u) << 8 | rounded(o ^ u, 255 - u);
                ASSERT_EQ(under[o * 256 + u], want) << "alpha " << a << ", over " << o << ", under " << u;
            }
    }
}

} // namespace
