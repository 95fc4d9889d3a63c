// SPDX-License-Identifier: MIT
// The pictures both backends write: a PNG of one page and an animated GIF written image
// by image, both indexed with the 16-colour palette. The streams are the caller's: the
// writers never open or close them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

namespace images {

// false in a build without the image libraries, where every writer fails
bool available();

// Writes width x height colour indices, row by row, as an indexed PNG. False on failure.
bool write_png(std::FILE *out, const uint8_t *pixels, int width, int height);

// An animated GIF that loops forever. Only the rectangle that changed since the last
// image is written, so the file grows with the motion, and the memory stays one page
// whatever the number of images.
class gif_stream {
public:
    explicit gif_stream(std::FILE *out); // nothing is written yet
    ~gif_stream();
    gif_stream(const gif_stream &) = delete;
    gif_stream &operator=(const gif_stream &) = delete;

    // called once per kept image, shown for delay hundredths of a second (2 at the least,
    // as viewers slow shorter ones down); the first image fixes the picture's size
    void add(const uint8_t *pixels, int width, int height, int delay = 2);
    // writes the trailer and flushes the stream; false when any write failed.
    // A stream given no image gets last_pixels as its one image.
    bool finish(const uint8_t *last_pixels, int width, int height);

    // The images written so far, and how long they play: their delays added up, in
    // hundredths of a second, as the file holds them.
    int64_t images() const { return images_; }
    int64_t hundredths() const { return hundredths_; }

private:
    bool start(int width, int height);
    void put_image(const uint8_t *pixels, int stride, int left, int top, int width, int height, int delay);

    std::FILE *out_;
    void *gif_ = nullptr; // GifFileType, kept out of this header
    std::unique_ptr<uint8_t[]> last_; // the picture as the GIF shows it so far
    std::unique_ptr<uint8_t[]> row_;
    int width_ = 0, height_ = 0;
    int64_t images_ = 0, hundredths_ = 0;
    bool failed_ = false;
};

} // namespace images
