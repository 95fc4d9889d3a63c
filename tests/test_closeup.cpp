// SPDX-License-Identifier: MIT
// ballsim-closeup: the images it keeps, cut, enlarged and timed, read back by giflib alone;
// recordings drawn in parts, and GIFs the recorder never writes; its command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "core/canvas.h"
#include "device/common/images.h"
#include "tests/scratch_folder.h"
#include "tools/closeup.h"

namespace {

// The crops, block positions and messages in the tables below are worked out for this 8x6 screen,
// so a change of size means new numbers there too.
constexpr int screen_w = 8, screen_h = 6;

// One shown image: its pixels as the screen shows them, and its time.
struct shown {
    // Colour indexes row by row, width * height of them; delay is in hundredths of a second, as
    // GIF stores it.
    std::vector<uint8_t> pixels;
    int width = 0, height = 0, delay = 0;
};

// Each image of the GIF at path drawn over the ones before, as a viewer shows them. Only
// what the project's writer uses: the global map, no transparency, nothing disposed of.
std::vector<shown> play(const std::string &path)
{
    // Stays empty when the file cannot be opened, so a caller has to check the number of images
    // before it indexes them.
    std::vector<shown> out;
    int error = 0;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
    EXPECT_NE(gif, nullptr) << path;
    if (!gif)
        return out;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    // The canvas starts as colour 0 and is carried from image to image, because a stored image may
    // cover just a part of the screen.
    shown screen{std::vector<uint8_t>(static_cast<size_t>(gif->SWidth) * gif->SHeight), gif->SWidth, gif->SHeight, 0};
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage &image = gif->SavedImages[i];
        const GifImageDesc &d = image.ImageDesc;
        // Rows of the part are d.Width long while rows of the screen are screen.width long, so the
        // two offsets are computed apart.
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x)
                screen.pixels[static_cast<size_t>(d.Top + y) * screen.width + d.Left + x] =
                    image.RasterBits[static_cast<size_t>(y) * d.Width + x];
        GraphicsControlBlock control;
        // An image without a graphics control block fails here, so each image has to carry its own
        // time.
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        screen.delay = control.DelayTime;
        // A copy goes out; the next image is drawn over the same canvas.
        out.push_back(screen);
    }
    DGifCloseFile(gif, &error);
    return out;
}

// The fixture's recording: a striped screen with a 2x2 block that moves a little in most
// images and stands still in one, so that the writer stores most images as small parts.
uint8_t recorded(int image, int x, int y)
{
    // Top left corners of the block for images 0 to 4; image must stay in that range. The last
    // block, at 6,4, just fits into the screen's bottom right corner.
    static const int block_x[] = {0, 2, 2, 5, 6}, block_y[] = {0, 1, 1, 3, 4};
    bool in_block = x >= block_x[image] && x < block_x[image] + 2 && y >= block_y[image] && y < block_y[image] + 2;
    // The block's colour is 10 + image and the stripes are 0 to 2, so block and stripes never
    // share a colour. In image 1 the pixel 2,1 is 11, while 4,1 is (4 + 2) % 3 = 0. Image 2 has
    // its block where image 1 had it, but in colour 12 instead of 11.
    return static_cast<uint8_t>(in_block ? 10 + image : (x + 2 * y) % 3);
}
constexpr int recorded_images = 5;
// All different, so that a time taken from a neighbouring image shows up.
const int recorded_delays[recorded_images] = {2, 3, 4, 5, 6};

bool write_recording(const std::string &path)
{
    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    std::vector<uint8_t> page(screen_w * screen_h);
    images::gif_stream gif(out);
    for (int k = 0; k < recorded_images; ++k) {
        for (int y = 0; y < screen_h; ++y)
            for (int x = 0; x < screen_w; ++x)
                page[y * screen_w + x] = recorded(k, x, y);
        gif.add(page.data(), screen_w, screen_h, recorded_delays[k]);
    }
    // The page still holds the last image here. The stream writes through out, so it has to be
    // finished before the file is closed.
    bool ok = gif.finish(page.data(), screen_w, screen_h);
    // fclose comes first in the condition so that the file is closed even when finish failed, and
    // a failed last write counts as a failure too.
    return std::fclose(out) == 0 && ok;
}

bool make_closeup(const std::string &in, const std::string &out, const closeup::plan &p, std::string *error)
{
    // The file is created, or emptied, before the plan is looked at, so an output file exists even
    // after a refusal. If it cannot be opened, error is left as it was.
    std::FILE *f = std::fopen(out.c_str(), "wb");
    if (!f)
        return false;
    bool ok = closeup::make(in, f, p, error);
    return std::fclose(f) == 0 && ok;
}

TEST(Closeup, KeepsCutsEnlargesAndHolds)
{
    // A plan reads: crop as width, height, left, top; scale; first and last image, both included;
    // holds as image and hundredths. The second case gives three images of 9x6 pixels with the
    // times 3, 150 and 5: images 1 and 3 keep their own, image 2 is held.
    static const struct {
        const char *name;
        closeup::plan plan;
    } cases[] = {
        {"the whole screen as it was", {{8, 6, 0, 0}, 1, 0, 4, {}}},
        {"a crop across the moving block", {{3, 2, 2, 1}, 3, 1, 3, {{2, 150}}}},
        {"the far corner, one image", {{1, 1, 7, 5}, 4, 4, 4, {{4, 65535}}}},
        {"a stripe from the top, two held", {{8, 1, 0, 0}, 2, 0, 2, {{0, 40}, {2, 90}}}},
        {"an image that changed nothing first", {{4, 4, 2, 1}, 2, 2, 3, {}}},
    };
    scratch_folder folder("ballsim_closeup");
    ASSERT_FALSE(folder.dir.empty());
    const std::string in = folder.path("run.gif");
    ASSERT_TRUE(write_recording(in));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const closeup::plan &p = c.plan;
        std::string error;
        ASSERT_TRUE(make_closeup(in, folder.path("closeup.gif"), p, &error)) << error;
        std::vector<shown> images = play(folder.path("closeup.gif"));
        ASSERT_EQ(images.size(), static_cast<size_t>(p.last - p.first + 1));
        for (size_t i = 0; i < images.size(); ++i) {
            // Holds and recorded() count images from the start of the recording, not of the
            // closeup: with first = 1, output image 1 is recorded image 2.
            const int k = static_cast<int>(p.first + static_cast<long>(i));
            const shown &s = images[i];
            ASSERT_EQ(s.width, p.crop.width * p.scale);
            ASSERT_EQ(s.height, p.crop.height * p.scale);
            int delay = recorded_delays[k];
            for (const closeup::hold &h : p.holds)
                if (h.image == k)
                    delay = h.hundredths;
            EXPECT_EQ(s.delay, delay) << "image " << k;
            // Differing pixels are counted, so a bad image gives one message instead of one for
            // each pixel.
            int wrong = 0;
            // Dividing by the scale takes every output pixel back to its source. With scale 3 and
            // left 2, columns 0 to 2 come from source column 2, columns 3 to 5 from 3, and 6 to 8
            // from 4.
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    wrong += s.pixels[y * s.width + x] !=
                             recorded(k, p.crop.left + x / p.scale, p.crop.top + y / p.scale);
            EXPECT_EQ(wrong, 0) << "image " << k;
        }
    }
}

// A GIF made with giflib alone, as other programs write them: maps, passes, transparency,
// disposal. Each image: its rectangle, its rows from the top, and how it is shown.
struct foreign_image {
    int left, top, width, height;
    // width * height file indexes in plain top to bottom order, for interlaced images too; the
    // writer does the reordering.
    std::vector<uint8_t> rows;
    bool interlaced;
    // transparent is a file index, or -1 for none; disposal is one of giflib's DISPOSE_ values.
    int transparent, disposal;
};

bool write_foreign(const std::string &path, const std::vector<uint32_t> &colors, const std::vector<foreign_image> &list)
{
    int error = 0;
    GifFileType *gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        return false;
    std::vector<GifColorType> map;
    // Each colour is 0xRRGGBB, and the casts keep the low byte of each shift. giflib makes a map
    // only for a power of two of colours, so colors must have such a size.
    for (uint32_t rgb : colors)
        map.push_back({static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                       static_cast<GifByteType>(rgb)});
    ColorMapObject *object = GifMakeMapObject(static_cast<int>(map.size()), map.data());
    bool ok = object && EGifPutScreenDesc(gif, screen_w, screen_h, 8, 0, object) == GIF_OK;
    // giflib keeps its own copy of the map with the screen description, so this one can go at
    // once.
    GifFreeMapObject(object);
    for (const foreign_image &image : list) {
        GraphicsControlBlock control{image.disposal, false, 7, image.transparent};
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        // The control block must be written before the image it belongs to. After a first failure
        // ok stays false and the remaining writes are skipped.
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block) == GIF_OK &&
             EGifPutImageDesc(gif, image.left, image.top, image.width, image.height, image.interlaced,
                              nullptr) == GIF_OK;
        std::vector<int> order;
        if (image.interlaced) {
            // giflib writes lines in the order it is given them, so the four passes are laid out
            // here: every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
            // For 6 rows that is 0, 4, 2, 1, 3, 5.
            for (int start : {0, 4, 2, 1})
                for (int y = start; y < image.height; y += start == 0 || start == 4 ? 8 : start == 2 ? 4 : 2)
                    order.push_back(y);
        } else {
            for (int y = 0; y < image.height; ++y)
                order.push_back(y);
        }
        std::vector<GifPixelType> line(static_cast<size_t>(image.width));
        for (int y : order) {
            // EGifPutLine takes a writable pointer, so each row is copied out of the const image
            // first.
            std::copy_n(image.rows.begin() + static_cast<long>(y) * image.width, image.width, line.begin());
            ok = ok && EGifPutLine(gif, line.data(), image.width) == GIF_OK;
        }
    }
    // Closing comes first so that the handle is released after a failed write as well.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

TEST(Closeup, ReadsGifsOfOtherWriters)
{
    // The map lists the palette's colours out of order: index i of the file is colour 15 - i.
    std::vector<uint32_t> reversed;
    for (int i = 15; i >= 0; --i)
        reversed.push_back(canvas::palette[i]);
    // The full image uses file indexes 0 to 4, so index 9 occurs in the dot alone.
    std::vector<uint8_t> full(screen_w * screen_h), dot{3, 9, 9, 3};
    for (int i = 0; i < screen_w * screen_h; ++i)
        full[i] = static_cast<uint8_t>(i % 5);
    // Image 0 in four passes; image 1, two of its pixels transparent (file index 9), is
    // cleared to the background after it is shown; image 2 is one pixel.
    const std::vector<foreign_image> list = {
        {0, 0, screen_w, screen_h, full, true, -1, DISPOSE_DO_NOT},
        {3, 2, 2, 2, dot, false, 9, DISPOSE_BACKGROUND},
        {0, 0, 1, 1, {1}, false, -1, DISPOSE_DO_NOT},
    };
    // The palette colour a pixel should have in a given image. At 4,2 image 1 has the transparent
    // 9, so full[20] = 0 shows through and gives 15; at 3,2 it has 3, which gives 12. In image 2
    // the cleared 3,2 is 15 again, not the 11 that full[19] = 4 would give.
    auto expected = [&](int image, int x, int y) {
        int file_index = full[y * screen_w + x];
        bool in_dot = x >= 3 && x < 5 && y >= 2 && y < 4;
        if (image == 1 && in_dot && dot[(y - 2) * 2 + x - 3] != 9)
            file_index = dot[(y - 2) * 2 + x - 3];
        if (image == 2 && in_dot)
            file_index = 0; // the background colour of the screen, file index 0
        if (image == 2 && x == 0 && y == 0)
            file_index = 1;
        return 15 - file_index;
    };
    scratch_folder folder("ballsim_closeup_foreign");
    ASSERT_FALSE(folder.dir.empty());
    ASSERT_TRUE(write_foreign(folder.path("in.gif"), reversed, list));
    std::string error;
    closeup::plan p{{screen_w, screen_h, 0, 0}, 1, 0, 2, {}};
    ASSERT_TRUE(make_closeup(folder.path("in.gif"), folder.path("out.gif"), p, &error)) << error;
    std::vector<shown> images = play(folder.path("out.gif"));
    ASSERT_EQ(images.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(images[k].delay, 7);
        std::vector<int> wrong; // the pixels that differ, as y * width + x
        for (int i = 0; i < screen_w * screen_h; ++i)
            if (images[k].pixels[i] != expected(k, i % screen_w, i / screen_w))
                wrong.push_back(i);
        EXPECT_EQ(wrong, std::vector<int>{}) << "image " << k;
    }

    // A colour the 16 lack is refused, not matched to a neighbour.
    std::vector<uint32_t> odd = reversed;
    // File index 2 is used by image 0, at its third pixel for one, so the refusal names image 0.
    odd[2] = 0x123456;
    ASSERT_TRUE(write_foreign(folder.path("odd.gif"), odd, list));
    EXPECT_FALSE(make_closeup(folder.path("odd.gif"), folder.path("out.gif"), p, &error));
    EXPECT_NE(error.find("image 0 has a colour that is none of the 16"), std::string::npos) << error;
}

TEST(Closeup, RefusesWhatItCannotMake)
{
    // Messages are matched as parts of the error. The first crop ends at column 6 + 3 = 9 and row
    // 4 + 3 = 7, past 8 and 6; the second is one row too high. The recording has images 0 to 4, so
    // a last image of 5 is one too many.
    static const struct {
        const char *input; // the fixture's recording, or a file that is none
        closeup::plan plan;
        const char *message;
    } cases[] = {
        {"run.gif", {{3, 3, 6, 4}, 2, 0, 1, {}}, "the crop 3x3+6+4 leaves its 8x6 screen"},
        {"run.gif", {{8, 7, 0, 0}, 1, 0, 1, {}}, "leaves its 8x6 screen"},
        {"run.gif", {{2, 2, 0, 0}, 1, 3, 5, {}}, "holds 5 images: none is numbered 5"},
        {"text.gif", {{2, 2, 0, 0}, 1, 0, 0, {}}, "text.gif'"},
        {"missing.gif", {{2, 2, 0, 0}, 1, 0, 0, {}}, "missing.gif'"},
    };
    scratch_folder folder("ballsim_closeup_refused");
    ASSERT_FALSE(folder.dir.empty());
    ASSERT_TRUE(write_recording(folder.path("run.gif")));
    folder.put("text.gif", "GIF? no, text\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        std::string error;
        EXPECT_FALSE(make_closeup(folder.path(c.input), folder.path("out.gif"), c.plan, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(Closeup, CommandLine)
{
    // The arguments without the program's name, which is put in front below. The accepted cases
    // mix both ways of giving a value and put options before, between and after the files; a scale
    // of 16 passes while 0 and 17 are refused.
    static const struct {
        std::vector<const char *> args;
        const char *error; // nullptr: parsed
    } cases[] = {
        {{"in.gif", "out.gif", "--crop", "100x76+204+168", "--scale", "6", "--frames", "395:480", "--hold",
          "415:200", "--hold=480:50"},
         nullptr},
        {{"--frames=3:3", "--scale=16", "in.gif", "--crop=1x1+0+0", "out.gif"}, nullptr},
        {{"in.gif", "out.gif", "--scale", "2", "--frames", "0:1"}, "--crop is missing"},
        {{"in.gif", "out.gif", "--crop", "2x2+0+0", "--frames", "0:1"}, "--scale is missing"},
        {{"in.gif", "out.gif", "--crop", "2x2+0+0", "--scale", "2"}, "--frames is missing"},
        {{"in.gif", "--crop", "2x2+0+0", "--scale", "2", "--frames", "0:1"},
         "needs the GIF to read and the GIF to write"},
        {{"a.gif", "b.gif", "c.gif", "--crop", "2x2+0+0", "--scale", "2", "--frames", "0:1"}, "then 'c.gif'"},
        {{"in.gif", "out.gif", "--crop", "2x0+0+0", "--scale", "2", "--frames", "0:1"}, "bad --crop '2x0+0+0'"},
        {{"in.gif", "out.gif", "--crop", "2x2+0", "--scale", "2", "--frames", "0:1"}, "bad --crop '2x2+0'"},
        {{"in.gif", "out.gif", "--crop", "2x2-1+0", "--scale", "2", "--frames", "0:1"}, "bad --crop"},
        {{"in.gif", "out.gif", "--crop", "2x2+0+0", "--scale", "0", "--frames", "0:1"}, "bad --scale '0'"},
        {{"in.gif", "out.gif", "--crop", "2x2+0+0", "--scale", "17", "--frames", "0:1"}, "bad --scale '17'"},
        {{"in.gif", "out.gif", "--crop", "2x2+0+0", "--scale", "2", "--frames", "5:4"}, "bad --frames '5:4'"},
        {{"in.gif", "out.gif", "--crop", "2x2+0+0", "--scale", "2", "--frames", "0:1", "--hold", "2:100"},
         "--hold 2 is not among --frames"},
        {{"in.gif", "out.gif", "--crop", "2x2+0+0", "--scale", "2", "--frames", "0:1", "--hold", "1:1"},
         "bad --hold '1:1'"},
        {{"in.gif", "out.gif", "--crop", "2x2+0+0", "--crop", "2x2+0+0", "--scale", "2", "--frames", "0:1"},
         "--crop is given twice"},
        {{"in.gif", "out.gif", "--crop", "--scale", "2", "--frames", "0:1"}, "--crop needs a value"},
        {{"in.gif", "out.gif", "--crop", "2x2+0+0", "--frames", "0:1", "--scale"}, "--scale needs a value"},
        {{"in.gif", "out.gif", "--zoom", "2"}, "unknown option '--zoom'"},
    };
    for (const auto &c : cases) {
        std::vector<const char *> argv{"ballsim-closeup"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // New for each case, so that nothing parsed or reported earlier can make a later case
        // pass.
        closeup::plan p;
        std::string in, out, error;
        bool parsed = closeup::parse(static_cast<int>(argv.size()), argv.data(), &p, &in, &out, &error);
        if (!c.error) {
            EXPECT_TRUE(parsed) << error;
            continue;
        }
        EXPECT_FALSE(parsed) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }

    // The values of the first case, where they go.
    const char *argv[] = {"ballsim-closeup", "in.gif", "out.gif", "--crop", "100x76+204+168", "--scale", "6",
                          "--frames", "395:480", "--hold", "415:200", "--hold=480:50"};
    closeup::plan p;
    std::string in, out, error;
    ASSERT_TRUE(closeup::parse(static_cast<int>(std::size(argv)), argv, &p, &in, &out, &error)) << error;
    EXPECT_EQ(in, "in.gif");
    EXPECT_EQ(out, "out.gif");
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::vector<int>{p.crop.width, p.crop.height, p.crop.left, p.crop.top, p.scale}),
              (std::vector<int>{100, 76, 204, 168, 6}));
    EXPECT_EQ(p.first, 395);
    EXPECT_EQ(p.last, 480);
    // Has to stop the test on failure, since the lines below index both holds. They are expected
    // in the order given, whichever way each was written.
    ASSERT_EQ(p.holds.size(), 2u);
    EXPECT_EQ(p.holds[0].image, 415);
    EXPECT_EQ(p.holds[0].hundredths, 200);
    EXPECT_EQ(p.holds[1].image, 480);
    EXPECT_EQ(p.holds[1].hundredths, 50);
}

} // namespace
