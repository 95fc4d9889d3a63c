// SPDX-License-Identifier: MIT
// A program's picture for its tile: the PNG built into the launcher, reduced to the
// tile's size without losing its one-pixel lines.
#include "picture.h"

#include <SDL.h>
#include <algorithm>
#include <png.h>
#include <vector>

namespace picture {

SDL_Surface *reduced(const unsigned char *data, std::size_t size, int width, int height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        SDL_SetError("the picture is not a PNG: %s", image.message);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        SDL_SetError("the picture cannot be read: %s", image.message);
        return nullptr;
    }
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;

    const int source_w = static_cast<int>(image.width), source_h = static_cast<int>(image.height);
    // The screens are 4:3 or wider, as a page shows them: each is stretched to the tile's
    // shape, as its window fills a 4:3 monitor.
    for (int y = 0; y < height; ++y) {
        const int y0 = y * source_h / height, y1 = std::max(y0 + 1, (y + 1) * source_h / height);
        auto *row = static_cast<unsigned char *>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const int x0 = x * source_w / width, x1 = std::max(x0 + 1, (x + 1) * source_w / width);
            unsigned char brightest[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        brightest[c] = std::max(brightest[c], pixels[(static_cast<size_t>(sy) * source_w + sx) * 4 + c]);
            std::copy(brightest, brightest + 4, row + x * 4);
        }
    }
    return surface;
}

} // namespace picture
