// The shared image writers: the GIF stream's delay per image, and streams that stay the
// caller's. The recorder's pictures are in test_recorder_pictures.cpp.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <unistd.h>

#include "device/common/images.h"

namespace {

TEST(GifStream, EachImageKeepsItsOwnDelay)
{
    // below 2/100 s viewers slow an image down, and the field holds 16 bits
    static const struct {
        int given, stored;
    } delays[] = {{2, 2}, {7, 7}, {0, 2}, {1, 2}, {3, 3}, {70000, 65535}};
    const std::string path = testing::TempDir() + "ballsim_delays_" + std::to_string(getpid()) + ".gif";
    std::FILE *out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::vector<uint8_t> page(32 * 16, 0);
    {
        images::gif_stream gif(out);
        for (size_t i = 0; i < std::size(delays); ++i) {
            if (i % 2 == 0) // the odd images change nothing but the time shown
                page[i * 3] = static_cast<uint8_t>(1 + i);
            gif.add(page.data(), 32, 16, delays[i].given);
        }
        ASSERT_TRUE(gif.finish(page.data(), 32, 16));
    }
    EXPECT_GT(std::ftell(out), 0) << "the stream is still open after finish";
    ASSERT_EQ(std::fclose(out), 0);

    int error = 0;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->ImageCount, static_cast<int>(std::size(delays)));
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, delays[i].stored) << "image " << i;
    }
    DGifCloseFile(gif, &error);
    std::remove(path.c_str());
}

TEST(ImageWriters, WriteErrorsAreReported)
{
    std::vector<uint8_t> page(64 * 64, 3);
    std::FILE *full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(images::write_png(full, page.data(), 64, 64));
    std::clearerr(full);
    {
        images::gif_stream gif(full);
        gif.add(page.data(), 64, 64);
        EXPECT_FALSE(gif.finish(page.data(), 64, 64));
    }
    std::fclose(full);
}

} // namespace
