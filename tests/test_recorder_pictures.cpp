// The recorder's pictures: the PNG of the visual page and the GIF of every kth poll,
// read back with their libraries; the four outputs of a run put in place as one set.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <png.h>

#include "core/canvas.h"
#include "core/device.h"
#include "device/record/recorder.h"
#include "testing/safe_output_testing.h"
#include "tests/scratch_folder.h"
#include "tests/traced.h"

namespace {

using record::options;

std::string temp_file(const char *name) { return testing::TempDir() + "ballsim_recorder_" + name; }

const uint8_t vga_palette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

struct png_picture {
    int width = 0, height = 0, color_type = -1;
    std::vector<uint8_t> palette; // r, g, b per entry
    std::vector<uint8_t> pixels;  // one index per byte
};

bool read_png(const std::string &path, png_picture *out)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
        out->width = static_cast<int>(png_get_image_width(png, info));
        out->height = static_cast<int>(png_get_image_height(png, info));
        out->color_type = png_get_color_type(png, info);
        png_colorp colors = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colors, &count);
        for (int i = 0; i < count; ++i)
            out->palette.insert(out->palette.end(), {colors[i].red, colors[i].green, colors[i].blue});
        png_bytepp rows = png_get_rows(png, info);
        for (int y = 0; y < out->height; ++y)
            out->pixels.insert(out->pixels.end(), rows[y], rows[y] + out->width);
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return ok;
}

struct png_case {
    int16_t driver, mode;
    bool show_page1;
    int width, height;
};

// A dot and a bottom line on page 0 and, in the two-page mode, a dot on page 1.
int draw_pages(const png_case &c)
{
    int16_t driver = c.driver, mode = c.mode;
    dev::initgraph(&driver, &mode, "../bgi");
    dev::setcolor(12);
    dev::line(5, 7, 5, 7);
    dev::setcolor(14);
    dev::line(0, static_cast<int16_t>(c.height - 1), 639, static_cast<int16_t>(c.height - 1));
    if (c.driver == 9) {
        dev::setactivepage(1);
        dev::setcolor(9);
        dev::line(100, 100, 100, 100);
        if (c.show_page1)
            dev::setvisualpage(1);
    }
    return 0;
}

TEST(RecorderPictures, PngOfTheVisualPage)
{
    static const png_case cases[] = {{0, 0, false, 640, 480}, {9, 1, false, 640, 350}, {9, 1, true, 640, 350}};
    const std::string path = temp_file("page.png");
    for (const png_case &c : cases) {
        options o;
        o.png_file = path;
        ASSERT_EQ(record::run_entry([&] { return draw_pages(c); }, o), 0);
        png_picture p;
        ASSERT_TRUE(read_png(path, &p));
        EXPECT_EQ(p.color_type, PNG_COLOR_TYPE_PALETTE);
        ASSERT_EQ(p.width, c.width);
        ASSERT_EQ(p.height, c.height);
        EXPECT_EQ(p.palette, std::vector<uint8_t>(&vga_palette[0][0], &vga_palette[0][0] + 48));
        auto at = [&](int x, int y) { return p.pixels[static_cast<size_t>(y) * p.width + x]; };
        EXPECT_EQ(at(5, 7), c.show_page1 ? 0 : 12);
        EXPECT_EQ(at(6, 7), 0);
        EXPECT_EQ(at(0, c.height - 1), c.show_page1 ? 0 : 14);
        EXPECT_EQ(at(639, c.height - 1), c.show_page1 ? 0 : 14);
        EXPECT_EQ(at(100, 100), c.show_page1 ? 9 : 0);
    }
}

// Ten frames of lines in changing colours, a clear, and two frames without change;
// the page as each kbhit found it is kept in *shown to compare with the GIF.
int animate(std::vector<std::vector<uint8_t>> *shown)
{
    shown->clear();
    open_vga();
    for (int i = 0; i < 10; ++i) {
        if (i == 7)
            dev::cleardevice();
        if (i != 4 && i != 5) {
            dev::setcolor(static_cast<int16_t>(1 + i));
            dev::line(static_cast<int16_t>(i * 30), 10, static_cast<int16_t>(600 - i * 20), static_cast<int16_t>(300 + i));
        }
        const uint8_t *page = canvas::page(canvas::visual_page());
        shown->emplace_back(page, page + 640 * 480);
        dev::kbhit();
    }
    return 0;
}

// The delays of a GIF's images, in hundredths; {-1} for a file that cannot be read.
std::vector<int> gif_delays(const std::string &path)
{
    int error = 0;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        if (gif)
            DGifCloseFile(gif, &error);
        return {-1};
    }
    std::vector<int> out;
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        out.push_back(control.DelayTime);
    }
    DGifCloseFile(gif, &error);
    return out;
}

TEST(RecorderPictures, GifKeepsEveryKthPoll)
{
    const std::string path = temp_file("run.gif");
    std::vector<std::vector<uint8_t>> shown_at_poll;
    // polls without a pause last 1/60 s: K of them end at 5K/3 hundredths, rounded
    const std::vector<int> delays_for[] = {{}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {}, {5, 5, 5}, {7, 6}};
    for (long every : {1L, 3L, 4L, 11L}) {
        options o;
        o.gif_file = path;
        o.every = every;
        ASSERT_EQ(record::run_entry([&] { return animate(&shown_at_poll); }, o), 0);
        int error = 0;
        GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
        ASSERT_NE(gif, nullptr);
        ASSERT_EQ(DGifSlurp(gif), GIF_OK);
        EXPECT_EQ(gif->SWidth, 640);
        EXPECT_EQ(gif->SHeight, 480);
        ASSERT_NE(gif->SColorMap, nullptr);
        ASSERT_EQ(gif->SColorMap->ColorCount, 16);
        for (int i = 0; i < 16; ++i) {
            const GifColorType &c = gif->SColorMap->Colors[i];
            EXPECT_EQ((std::vector<int>{c.Red, c.Green, c.Blue}),
                      (std::vector<int>{vga_palette[i][0], vga_palette[i][1], vga_palette[i][2]}));
        }
        // A run with no kept image still gives one picture: the page at the end.
        long kept = 10 / every;
        ASSERT_EQ(gif->ImageCount, kept ? kept : 1) << every;

        const SavedImage &first = gif->SavedImages[0];
        bool loops = false;
        for (int b = 0; b + 1 < first.ExtensionBlockCount; ++b) {
            const ExtensionBlock &e = first.ExtensionBlocks[b], &next = first.ExtensionBlocks[b + 1];
            loops = loops || (e.Function == APPLICATION_EXT_FUNC_CODE && e.ByteCount == 11 &&
                              std::memcmp(e.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3 &&
                              next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0);
        }
        EXPECT_TRUE(loops) << every;

        std::vector<uint8_t> screen(640 * 480, 0xFF);
        for (int j = 0; j < gif->ImageCount; ++j) {
            GraphicsControlBlock control;
            ASSERT_EQ(DGifSavedExtensionToGCB(gif, j, &control), GIF_OK);
            EXPECT_EQ(control.DelayTime, every < 11 ? delays_for[every][j] : 2) << every << " image " << j;
            const SavedImage &image = gif->SavedImages[j];
            const GifImageDesc &d = image.ImageDesc;
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x)
                    screen[(d.Top + y) * 640 + d.Left + x] = image.RasterBits[y * d.Width + x];
            size_t poll = kept ? static_cast<size_t>((j + 1) * every - 1) : 9;
            EXPECT_TRUE(screen == shown_at_poll[poll]) << "every " << every << ", image " << j;
        }
        DGifCloseFile(gif, &error);
    }
}

// Each poll lasts the longer of 1/60 s and the program's pauses since the poll before;
// each image ends where its K polls end, rounded half up to hundredths, and is shown until
// then from the end of the one before, 2/100 s at the least.
TEST(RecorderPictures, GifPlaysAtTheWindowsPace)
{
    // table3d held at space from poll 2: the bar charges from poll 3 to 13, polls 4 to 13
    // come 80 ms after the one before, poll 14 90 ms (the bar's last pause and the frame's
    // 10), the others 10 ms, under a refresh.
    std::vector<record::key_event> held;
    for (int64_t p = 2; p <= 12; ++p)
        held.push_back({p, 32});
    static const std::vector<int> fives(12, 5), tens(6, 10);
    const struct {
        const char *program;
        long every;
        int64_t polls;
        std::vector<record::key_event> keys;
        std::vector<int> delays;
    } cases[] = {
        // duo2d pauses 5 ms a frame: its polls last 1/60 s
        {"duo2d", 1, 12, {}, std::vector<int>(12, 2)}, // 1.67 hundredths an image, shown for 2
        {"duo2d", 2, 24, {}, {3, 4, 3, 3, 4, 3, 3, 4, 3, 3, 4, 3}},
        {"duo2d", 3, 36, {}, fives},
        {"duo2d", 6, 36, {}, tens},
        {"swarm3d", 6, 36, {}, tens},
        {"table3d", 1, 16, held, {2, 2, 2, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 9, 2, 2}},
        // images of two polls: 3.33, 13, 29, 45, 61, 77, 94, 97 hundredths
        {"table3d", 2, 16, held, {3, 10, 16, 16, 16, 16, 17, 3}},
    };
    const std::string path = temp_file("pace.gif");
    for (const auto &c : cases) {
        options o;
        o.program = c.program;
        o.every = c.every;
        o.polls = c.polls;
        o.keys = c.keys;
        o.gif_file = path;
        std::string error;
        ASSERT_EQ(record::run(o, &error), 0) << error;
        EXPECT_EQ(gif_delays(path), c.delays) << c.program << " --every " << c.every;
    }
    std::remove(path.c_str());
}

// Without --polls the run says how many images its GIF holds and how long they play;
// with it, or without a GIF, it says nothing.
TEST(RecorderPictures, GifWithoutPollsSaysWhatItHolds)
{
    const std::string path = temp_file("note.gif");
    const struct {
        bool gif, polls_given;
        std::string note;
    } cases[] = {
        {true, false, "'" + path + "': 10 images that play for 0.50 s"},
        {true, true, ""},
        // no output at all: the one thing to say is that nothing was written
        {false, false, "the run wrote nothing: no output was asked for (ballsim-record --help lists them)"},
    };
    for (const auto &c : cases) {
        options o;
        o.program = "duo2d";
        o.keys = {{30, 27}}; // Esc at poll 30 ends duo2d there
        o.every = 3;
        o.gif_file = c.gif ? path : "";
        o.polls_given = c.polls_given;
        std::string error, note;
        ASSERT_EQ(record::run(o, &error, &note), 0) << error;
        EXPECT_EQ(note, c.note);
    }
    // A run to the default limit says so; 100000 polls of duo2d at 1/60 s are 27 min 46.67 s.
    options o;
    o.program = "duo2d";
    o.every = 10000;
    o.gif_file = path;
    std::string error, note;
    ASSERT_EQ(record::run(o, &error, &note), 0) << error;
    EXPECT_EQ(note, "'" + path +
                        "': 10 images that play for 27 min 46.67 s; the run ended at the default --polls 100000");
    std::remove(path.c_str());
}

// A rename that fails at any one of a run's four outputs leaves all four as they were,
// with status 2 and the output named; without one, all four are replaced.
TEST(RecorderOutputs, PutInPlaceAsOneSet)
{
    using output::testing::step;
    scratch_folder folder("ballsim_recorder_set");
    ASSERT_FALSE(folder.dir.empty());
    const char *const names[] = {"trace.txt", "page.png", "run.gif", "lab.csv"};
    for (int at = -1; at < 4; ++at) { // -1: nothing fails
        for (const char *name : names)
            folder.put(name, "old");
        const std::string faulty = at < 0 ? std::string() : std::string("/") + names[at];
        output::testing::inject([&](step s, const std::string &target) {
            return s == step::place && !faulty.empty() && target.ends_with(faulty) ? EIO : 0;
        });
        options o;
        o.trace_file = folder.path(names[0]);
        o.png_file = folder.path(names[1]);
        o.gif_file = folder.path(names[2]);
        o.lab_file = folder.path(names[3]);
        std::string error;
        int status = record::run_entry(
            [] {
                open_vga();
                dev::kbhit();
                return 0;
            },
            o, &error);
        output::testing::inject(nullptr);
        EXPECT_EQ(status, at < 0 ? 0 : 2) << at << ": " << error;
        if (at >= 0) {
            EXPECT_NE(error.find(names[at]), std::string::npos) << error;
        }
        for (const char *name : names)
            EXPECT_EQ(folder.read(name) == "old", at >= 0) << name << ", failing at " << at;
        EXPECT_EQ(folder.listing(), (std::vector<std::string>{"lab.csv", "page.png", "run.gif", "trace.txt"})) << at;
    }
}

} // namespace
