// SPDX-License-Identifier: MIT
// The viewer's screenshots, GIF recordings and sessions: numbered names that never
// overwrite, a GIF's taken at its start so that two recordings at once keep their own,
// the very bytes of the shared PNG and session writers, GIF images timed at the pace they
// were seen with pauses left out, and failures that leave nothing behind and say why.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <gif_lib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "device/common/saving/viewer_files.h"
#include "in_child.h"
#include "scratch_folder.h"

namespace {

class ViewerFiles : public testing::Test, protected scratch_folder {
protected:
    ViewerFiles() : scratch_folder("ballsim_viewer") {}
    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
        page.assign(64 * 48, 0);
    }

    // The delays of a GIF's images, in hundredths.
    std::vector<int> delays(const std::string &name) const
    {
        std::vector<int> out;
        int error = 0;
        GifFileType *gif = DGifOpenFileName(path(name).c_str(), &error);
        if (!gif || DGifSlurp(gif) != GIF_OK)
            return {-1};
        for (int i = 0; i < gif->ImageCount; ++i) {
            GraphicsControlBlock control{};
            DGifSavedExtensionToGCB(gif, i, &control);
            out.push_back(control.DelayTime);
        }
        DGifCloseFile(gif, &error);
        return out;
    }

    // For each image of a GIF, how many of the page's first pixels are lit once it is drawn
    // over the images before it: the refresh it shows, where refresh k lights k pixels.
    std::vector<int> refreshes_shown(const std::string &name) const
    {
        std::vector<int> out;
        int error = 0;
        GifFileType *gif = DGifOpenFileName(path(name).c_str(), &error);
        if (!gif || DGifSlurp(gif) != GIF_OK)
            return {-1};
        std::vector<uint8_t> screen(static_cast<size_t>(gif->SWidth) * gif->SHeight, 0);
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage &image = gif->SavedImages[i];
            const GifImageDesc &d = image.ImageDesc;
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x)
                    screen[(d.Top + y) * gif->SWidth + d.Left + x] = image.RasterBits[y * d.Width + x];
            out.push_back(static_cast<int>(std::find(screen.begin(), screen.end(), 0) - screen.begin()));
        }
        DGifCloseFile(gif, &error);
        return out;
    }

    std::vector<uint8_t> page;
};

using names = std::vector<std::string>;

TEST_F(ViewerFiles, ScreenshotsAreNumberedAndAreTheSharedWritersBytes)
{
    page[100] = 15;
    std::ofstream(path("duo2d-0007.png")) << "kept";
    viewer_files::outcome first = viewer_files::save_png(dir, "duo2d", page.data(), 64, 48);
    page[200] = 12;
    viewer_files::outcome second = viewer_files::save_png(dir, "duo2d", page.data(), 64, 48);
    ASSERT_TRUE(first.ok) << first.text;
    ASSERT_TRUE(second.ok) << second.text;
    EXPECT_EQ(first.text, path("duo2d-0008.png"));
    EXPECT_EQ(second.text, path("duo2d-0009.png"));
    EXPECT_EQ(read("duo2d-0007.png"), "kept");
    EXPECT_EQ(listing(), (names{"duo2d-0007.png", "duo2d-0008.png", "duo2d-0009.png"}));

    std::FILE *same = std::fopen(path("direct.png").c_str(), "wb");
    ASSERT_NE(same, nullptr);
    ASSERT_TRUE(images::write_png(same, page.data(), 64, 48));
    std::fclose(same);
    EXPECT_EQ(read("duo2d-0009.png"), read("direct.png"));
    EXPECT_NE(read("duo2d-0008.png"), read("direct.png"));
}

TEST_F(ViewerFiles, ScreenshotThatCannotBeWrittenSaysWhyAndLeavesNothing)
{
    viewer_files::outcome o = viewer_files::save_png(path("missing"), "duo2d", page.data(), 64, 48);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.text.rfind("cannot save '", 0), 0u) << o.text;
    EXPECT_NE(o.text.find("No such file or directory"), std::string::npos) << o.text;
    EXPECT_EQ(listing(), names{});
}

TEST_F(ViewerFiles, SessionsAreNumberedNeverOverwriteAndAreTheWritersText)
{
    session_file::log run;
    run.program = "swarm2d";
    run.time = 7;
    run.keys = {{40, 13}};
    run.polls = 90;
    std::ofstream(path("swarm2d-0002.session")) << "kept";
    viewer_files::outcome first = viewer_files::save_session(dir, run);
    run.polls = 91;
    viewer_files::outcome second = viewer_files::save_session(dir, run);
    ASSERT_TRUE(first.ok && second.ok) << first.text << " / " << second.text;
    EXPECT_EQ(first.text, path("swarm2d-0003.session"));
    EXPECT_EQ(second.text, path("swarm2d-0004.session"));
    EXPECT_EQ(read("swarm2d-0002.session"), "kept");
    std::string text = read("swarm2d-0004.session");
    EXPECT_NE(text.find("\nswarm2d\n--time 7\n--key 40:13\n--polls 91\n"), std::string::npos) << text;

    viewer_files::outcome refused = viewer_files::save_session(path("missing"), run);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.text.rfind("cannot save '", 0), 0u) << refused.text;
    EXPECT_EQ(listing(), (names{"swarm2d-0002.session", "swarm2d-0003.session", "swarm2d-0004.session"}));
}

// Each image is on view from one refresh to the next: its time is the spacing of the two,
// rounded to hundredths, 2 at the least; the time paused belongs to no image, and the last
// image lasts until the recording stops.
TEST_F(ViewerFiles, GifImagesKeepTheirRealSpacingWithoutThePauses)
{
    viewer_files::gif_recording gif;
    viewer_files::outcome started = gif.start(dir, "swarm2d");
    ASSERT_TRUE(started.ok) << started.text;
    EXPECT_EQ(started.text, path("swarm2d-0001.gif"));
    EXPECT_TRUE(gif.recording());
    EXPECT_EQ(listing(), names{"swarm2d-0001.gif"}) << "the name is taken at the start";
    EXPECT_EQ(read("swarm2d-0001.gif"), "") << "by an empty file, until the recording ends";

    static const double refreshes[] = {10.0, 10.05, 10.0667, 10.1, 10.2};
    for (size_t i = 0; i < std::size(refreshes); ++i) {
        page[i] = static_cast<uint8_t>(i + 1);
        ASSERT_TRUE(gif.shown(page.data(), 64, 48, refreshes[i]));
    }
    gif.hold(true, 10.23);                       // 3 hundredths of image 5 so far
    gif.shown(page.data(), 64, 48, 11.0);        // nothing while paused
    gif.hold(false, 20.0);                       // the 10 s paused count for nothing
    page[9] = 9;
    gif.shown(page.data(), 64, 48, 20.04);       // image 5 ends: 3 + 4 hundredths
    viewer_files::outcome stopped = gif.stop(page.data(), 64, 48, 20.5);
    ASSERT_TRUE(stopped.ok) << stopped.text;
    EXPECT_FALSE(gif.recording());
    EXPECT_EQ(delays("swarm2d-0001.gif"), (std::vector<int>{5, 2, 3, 10, 7, 46}));
    EXPECT_EQ(listing(), names{"swarm2d-0001.gif"});

    // the next recording takes the next number
    ASSERT_TRUE(gif.start(dir, "swarm2d").ok);
    EXPECT_EQ(gif.name(), path("swarm2d-0002.gif"));
}

// The GIF plays at the pace the window showed it: each image ends, rounded half up to
// hundredths, where the next refresh came, and is given that end less what the images before
// it were given; one that would last under 2/100 s is merged into the next, which is shown in
// its place for both, but the last image is shown for 2 at the least.
TEST_F(ViewerFiles, GifPlaysAtTheSpeedItWasSeen)
{
    const struct {
        const char *what;
        std::vector<double> refreshes; // seconds of each refresh, then of the stop
        std::vector<int> delays;
        std::vector<int> shown; // the refresh each image shows, counted from 1
    } cases[] = {
        {"60 Hz: every third image merged, 0.2 s in all",
         {0, 1 / 60.0, 2 / 60.0, 3 / 60.0, 4 / 60.0, 5 / 60.0, 6 / 60.0, 7 / 60.0, 8 / 60.0, 9 / 60.0, 10 / 60.0,
          11 / 60.0, 0.2},
         {2, 3, 2, 3, 2, 3, 2, 3},
         {1, 3, 4, 6, 7, 9, 10, 12}},
        {"100 Hz: every other image merged", {0, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.1},
         {2, 2, 2, 2, 2}, {2, 4, 6, 8, 10}},
        {"images short of a hundredth give their time to the next", {0, 0.004, 0.008, 0.012, 0.1, 0.2},
         {10, 10}, {4, 5}},
        {"slow refreshes", {0, 0.25, 0.5, 0.6}, {25, 25, 10}, {1, 2, 3}},
        {"half a hundredth goes up", {0, 0.125, 0.25}, {13, 12}, {1, 2}},
        {"the last image lasts 2 at the least", {0, 0.1, 0.105}, {10, 2}, {1, 2}},
        {"a recording stopped at once", {5.0, 5.0}, {2}, {1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        viewer_files::gif_recording gif;
        ASSERT_TRUE(gif.start(dir, "duo2d").ok);
        std::fill(page.begin(), page.end(), 0);
        for (size_t i = 0; i + 1 < c.refreshes.size(); ++i) {
            page[i] = 15;
            ASSERT_TRUE(gif.shown(page.data(), 64, 48, c.refreshes[i]));
        }
        viewer_files::outcome stopped = gif.stop(page.data(), 64, 48, c.refreshes.back());
        ASSERT_TRUE(stopped.ok) << stopped.text;
        const std::string name = stopped.text.substr(dir.size() + 1);
        EXPECT_EQ(delays(name), c.delays);
        EXPECT_EQ(refreshes_shown(name), c.shown);
        std::remove(stopped.text.c_str());
    }
}

TEST_F(ViewerFiles, GifStoppedBeforeAnyRefreshHoldsThePageOnView)
{
    viewer_files::gif_recording gif;
    ASSERT_TRUE(gif.start(dir, "duo3d").ok);
    gif.hold(true, 1.0);
    page[5] = 15;
    gif.shown(page.data(), 64, 48, 1.5);
    ASSERT_TRUE(gif.stop(page.data(), 64, 48, 2.0).ok);
    EXPECT_EQ(delays("duo3d-0001.gif").size(), 1u);
}

// Two windows of one program recording into one folder at once: each takes its number
// at its start, past the files and the recordings going on there, and both are kept,
// whichever stops first.
TEST_F(ViewerFiles, RecordingsGoingOnAtOnceTakeTheirOwnNumbers)
{
    std::ofstream(path("duo2d-0001.gif")) << "kept";
    viewer_files::gif_recording first, second, third;
    ASSERT_TRUE(first.start(dir, "duo2d").ok);
    ASSERT_TRUE(second.start(dir, "duo2d").ok);
    EXPECT_EQ(first.name(), path("duo2d-0002.gif"));
    EXPECT_EQ(second.name(), path("duo2d-0003.gif"));
    page[1] = 15;
    viewer_files::outcome later = first.stop(page.data(), 64, 48, 1.0);
    ASSERT_TRUE(third.start(dir, "duo2d").ok);
    page[2] = 15;
    viewer_files::outcome sooner = second.stop(page.data(), 64, 48, 1.0);
    ASSERT_TRUE(later.ok && sooner.ok) << later.text << " / " << sooner.text;
    EXPECT_EQ(third.name(), path("duo2d-0004.gif"));
    EXPECT_EQ(read("duo2d-0001.gif"), "kept");
    EXPECT_EQ(delays("duo2d-0002.gif").size(), 1u);
    EXPECT_EQ(delays("duo2d-0003.gif").size(), 1u);
    EXPECT_NE(read("duo2d-0002.gif"), read("duo2d-0003.gif")) << "each holds the page it stopped on";
}

TEST_F(ViewerFiles, GifNotStoppedIsDiscarded)
{
    {
        viewer_files::gif_recording gif;
        ASSERT_TRUE(gif.start(dir, "duo3d").ok);
        gif.shown(page.data(), 64, 48, 1.0);
    }
    EXPECT_EQ(listing(), names{});
}

// A full disk, as a file size limit: the recording ends with the reason and no file.
TEST_F(ViewerFiles, GifThatFillsTheDiskEndsWithTheReasonAndNoFile)
{
    int status = in_child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
        viewer_files::gif_recording gif;
        if (!gif.start(dir, "crowd3d").ok)
            _exit(3);
        bool writing = true;
        for (int i = 0; i < 2000 && writing; ++i) {
            for (int p = 0; p < 64 * 48; ++p)
                page[p] = static_cast<uint8_t>((p * 7 + i * 13 + p / 64 * i) % 16);
            writing = gif.shown(page.data(), 64, 48, i * 0.02);
        }
        viewer_files::outcome o = gif.stop(page.data(), 64, 48, 50.0);
        _exit(o.ok ? 4 : o.text.find("File too large") != std::string::npos ? 0 : 5);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(listing(), names{});
}

} // namespace
