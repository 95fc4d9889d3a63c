// SPDX-License-Identifier: MIT
// The recorder's pictures: a PNG of one page and an animated GIF written frame by
// frame, both indexed with the 16-colour palette.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace record {

// Writes width x height colour indices, row by row, as an indexed PNG. False on failure.
bool write_png(std::FILE *out, const uint8_t *pixels, int width, int height);

// An animated GIF that loops forever, each image shown for 2/100 s. Only the
// rectangle that changed since the last image is written, so the file grows with
// the motion, and the memory stays one page whatever the number of images.
class gif_stream {
public:
    explicit gif_stream(std::FILE *out); // takes the file; nothing is written yet
    ~gif_stream();
    gif_stream(const gif_stream &) = delete;
    gif_stream &operator=(const gif_stream &) = delete;

    // called once per kept image; the first image fixes the picture's size
    void add(const uint8_t *pixels, int width, int height);
    // writes the trailer and closes the file; false when any write failed
    bool finish(const uint8_t *last_pixels, int width, int height);

private:
    bool start(int width, int height);
    void put_image(const uint8_t *pixels, int stride, int left, int top, int width, int height);

    std::FILE *out_;
    void *gif_ = nullptr; // GifFileType, kept out of this header
    std::unique_ptr<uint8_t[]> last_; // the picture as the GIF shows it so far
    std::unique_ptr<uint8_t[]> row_;
    int width_ = 0, height_ = 0;
    bool failed_ = false;
};

} // namespace record
