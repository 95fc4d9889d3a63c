// SPDX-License-Identifier: MIT
// PNG through libpng, animated GIF through giflib's streaming encoder.
#include "device/common/images.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include <gif_lib.h>
#include <png.h>

#include "core/canvas.h"
#include "device/common/changes.h"

namespace images {

namespace {

// A palette entry packs its colour as 0xRRGGBB, and each cast drops the bits above its own byte:
// 0x12AB34 gives 0x12, 0xAB and 0x34.
uint8_t red(int i) { return static_cast<uint8_t>(canvas::palette[i] >> 16); }
uint8_t green(int i) { return static_cast<uint8_t>(canvas::palette[i] >> 8); }
uint8_t blue(int i) { return static_cast<uint8_t>(canvas::palette[i]); }

constexpr int shortest_delay = 2, longest_delay = 65535; // hundredths of a second

// libpng reports errors by longjmp; nothing with a destructor lives in this frame.
bool png_rows(png_structp png, png_infop info, const uint8_t *pixels, int width, int height)
{
    // setjmp gives 0 on the direct call; an error in a libpng call below comes back here with
    // another value. The write struct is left to write_png() to destroy, on failure as on success.
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Depth 4 holds the indices 0 to 15, which matches the 16 palette entries below.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color colors[16];
    for (int i = 0; i < 16; ++i)
        colors[i] = {red(i), green(i), blue(i)};
    png_set_PLTE(png, info, colors, 16);
    png_write_info(png, info);
    png_set_packing(png); // one index per byte in, two per byte in the file
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels + static_cast<size_t>(y) * width);
    png_write_end(png, nullptr);
    return true;
}

int write_to_file(GifFileType *gif, const GifByteType *bytes, int length)
{
    // UserData is the stream start() passed to EGifOpen. A short count returned here is how giflib
    // learns that a write failed.
    auto *out = static_cast<std::FILE *>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(length), out));
}

} // namespace

bool available() { return true; }

bool write_png(std::FILE *out, const uint8_t *pixels, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (info) {
        png_init_io(png, out);
        ok = png_rows(png, info, pixels, width, height);
    }
    // Reached after success and failure alike, and also when info is null.
    png_destroy_write_struct(&png, &info);
    // The flush brings out write errors that buffering would hide until the caller closes the
    // stream.
    return ok && std::fflush(out) == 0 && !std::ferror(out);
}

gif_stream::gif_stream(std::FILE *out) : out_(out) {}

gif_stream::~gif_stream()
{
    // Only a stream that finish() has not closed still has an encoder here. Closing writes through
    // out_, so the caller's FILE must still be open then.
    if (gif_) {
        int error = 0;
        EGifCloseFile(static_cast<GifFileType *>(gif_), &error);
    }
}

bool gif_stream::start(int width, int height)
{
    int error = 0;
    GifFileType *gif = EGifOpen(out_, write_to_file, &error);
    if (!gif)
        return false;
    // Stored before the steps that can fail, so that finish() or the destructor still releases the
    // encoder.
    gif_ = gif;
    width_ = width;
    height_ = height;
    last_ = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height);
    row_ = std::make_unique<uint8_t[]>(static_cast<size_t>(width));

    GifColorType colors[16];
    for (int i = 0; i < 16; ++i)
        colors[i] = {red(i), green(i), blue(i)};
    ColorMapObject *map = GifMakeMapObject(16, colors);
    // Set before the screen descriptor, which writes the version into the header: the extension
    // blocks need GIF89a.
    EGifSetGifVersion(gif, true);
    bool ok = map && EGifPutScreenDesc(gif, width, height, 4, 0, map) == GIF_OK;
    // giflib keeps its own copy of the map, so this one is freed whether or not the descriptor was
    // written.
    GifFreeMapObject(map);

    // The application block that makes viewers loop: sub-block 1, count 0 = forever.
    static const GifByteType loop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
    return ok;
}

void gif_stream::put_image(const uint8_t *pixels, int stride, int left, int top, int width, int height, int delay)
{
    auto *gif = static_cast<GifFileType *>(gif_);
    GraphicsControlBlock control{};
    // Each image stays on view under the next, which is why a later one can hold the changed
    // rectangle alone.
    control.DisposalMode = DISPOSE_DO_NOT;
    // A delay of 0 becomes 2 and one of 70000 becomes 65535; hundredths_ adds up this clamped
    // value, as the file has it.
    control.DelayTime = std::clamp(delay, shortest_delay, longest_delay);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType block[4];
    size_t size = EGifGCBToExtension(&control, block);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), block) != GIF_OK ||
        EGifPutImageDesc(gif, left, top, width, height, false, nullptr) != GIF_OK) {
        failed_ = true;
        return;
    }
    for (int y = top; y < top + height; ++y) {
        const uint8_t *source = pixels + static_cast<size_t>(y) * stride + left;
        uint8_t *shown = last_.get() + static_cast<size_t>(y) * width_ + left;
        // last_ follows what the file shows, for the next comparison. EGifPutLine takes a writable
        // line, so it gets the copy in row_, not the caller's pixels or last_.
        std::memcpy(shown, source, static_cast<size_t>(width));
        std::memcpy(row_.get(), source, static_cast<size_t>(width));
        if (EGifPutLine(gif, row_.get(), width) != GIF_OK) {
            failed_ = true;
            return;
        }
    }
    // Counted only once every row has been accepted.
    ++images_;
    hundredths_ += control.DelayTime;
}

void gif_stream::add(const uint8_t *pixels, int width, int height, int delay)
{
    if (failed_)
        return;
    if (!gif_) {
        if (!start(width, height)) {
            failed_ = true;
            return;
        }
        put_image(pixels, width, 0, 0, width_, height_, delay);
        return;
    }
    // The picture keeps the size of its first image; a page of another size is cut to it.
    int w = width < width_ ? width : width_;
    // Where the page is smaller, the part of the picture outside it keeps its earlier pixels.
    int h = height < height_ ? height : height_;
    changes::box b{0, 0, 0, 0}; // nothing changed: one unchanged pixel keeps the image's time
    changes::changed_box(pixels, static_cast<size_t>(width), last_.get(), static_cast<size_t>(width_), w, h, &b);
    // The box's edges are inclusive: left 3 and right 7 make a width of 5, and the untouched box
    // of zeros makes 1 x 1.
    put_image(pixels, width, b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1, delay);
}

bool gif_stream::finish(const uint8_t *last_pixels, int width, int height)
{
    if (!gif_ && !failed_) // a run without a kept image still gives a picture: the page at its end
        add(last_pixels, width, height);
    int error = 0;
    bool ok = !failed_;
    if (gif_ && EGifCloseFile(static_cast<GifFileType *>(gif_), &error) != GIF_OK)
        ok = false;
    // Keeps the destructor from closing the encoder a second time.
    gif_ = nullptr;
    // ok is tested last, so the stream is flushed even after an earlier failure.
    return std::fflush(out_) == 0 && !std::ferror(out_) && ok;
}

} // namespace images
