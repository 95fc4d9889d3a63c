// SPDX-License-Identifier: MIT
// A program's picture for its tile: the PNG built into the launcher, reduced to the
// tile's size without losing its one-pixel lines.
#pragma once

#include <cstddef>

struct SDL_Surface;

namespace picture {

// The PNG of SIZE bytes at DATA as a WIDTH x HEIGHT surface. Each tile pixel takes, colour
// by colour, the brightest of the picture's pixels it covers: an average would fade
// lines one pixel wide on black to grey. Null, with SDL's error set, when the PNG
// cannot be read; the caller frees the surface.
SDL_Surface *reduced(const unsigned char *data, std::size_t size, int width, int height);

} // namespace picture
