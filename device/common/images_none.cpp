// SPDX-License-Identifier: MIT
// The image writers in a build without libpng and giflib: there are no pictures to write.
#include "device/common/images.h"

namespace images {

bool available() { return false; }

bool write_png(std::FILE *, const uint8_t *, int, int) { return false; }

gif_stream::gif_stream(std::FILE *out) : out_(out) {}
gif_stream::~gif_stream() = default;
void gif_stream::add(const uint8_t *, int, int, int) {}
bool gif_stream::finish(const uint8_t *, int, int) { return false; }

} // namespace images
