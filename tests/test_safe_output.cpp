// Safe output: a target keeps its bytes until the commit, whatever ends the writing, with
// unnamed temporaries and with the named ones of filesystems that have none; outputs that
// are one file; write errors; files that never overwrite; the next free numbered name.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "device/common/safe_output.h"
#include "device/common/safe_output_testing.h"
#include "in_child.h"
#include "scratch_folder.h"

namespace {

using output::file;
using output::placing;

// A fresh folder per test, and per temporary strategy: unnamed (O_TMPFILE) or named.
class SafeOutput : public testing::TestWithParam<bool>, protected scratch_folder {
protected:
    SafeOutput() : scratch_folder("ballsim_output") {}
    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
        output::testing::unnamed_temporaries(GetParam());
    }
    void TearDown() override { output::testing::unnamed_temporaries(true); }
};

INSTANTIATE_TEST_SUITE_P(Temporaries, SafeOutput, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "unnamed" : "named"; });

using names = std::vector<std::string>;

TEST_P(SafeOutput, TargetChangesOnlyAtCommit)
{
    put("out.txt", "old\n");
    file f("--trace", path("out.txt"));
    std::string error;
    ASSERT_TRUE(f.open(&error)) << error;
    std::fputs("new\n", f.stream());
    std::fflush(f.stream());
    EXPECT_EQ(read("out.txt"), "old\n");
    // a named temporary is hidden beside its target; an unnamed one has no name at all
    EXPECT_EQ(listing().size(), GetParam() ? 1u : 2u);
    ASSERT_TRUE(f.commit(&error)) << error;
    EXPECT_EQ(read("out.txt"), "new\n");
    EXPECT_EQ(listing(), names{"out.txt"});
}

TEST_P(SafeOutput, DiscardedOutputLeavesTheTarget)
{
    put("kept.txt", "precious\n");
    for (bool by_destructor : {false, true}) {
        {
            file kept("--trace", path("kept.txt")), fresh("--png", path("fresh.png"));
            std::string error;
            ASSERT_TRUE(kept.open(&error) && fresh.open(&error)) << error;
            std::fputs("half of a", kept.stream());
            std::fputs("half of b", fresh.stream());
            if (!by_destructor) {
                kept.discard();
                fresh.discard();
            }
        }
        EXPECT_EQ(read("kept.txt"), "precious\n") << by_destructor;
        EXPECT_EQ(listing(), names{"kept.txt"}) << by_destructor;
    }
}

TEST_P(SafeOutput, ReplacedFileKeepsItsPermissions)
{
    put("private.txt", "old");
    ASSERT_EQ(chmod(path("private.txt").c_str(), 0640), 0);
    mode_t mask = umask(022);
    file replaced("--trace", path("private.txt")), made("--png", path("made.png"));
    std::string error;
    ASSERT_TRUE(replaced.open(&error) && made.open(&error) && replaced.commit(&error) && made.commit(&error)) << error;
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat(path("private.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(stat(path("made.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

struct same_case {
    const char *what;
    const char *first, *second; // relative to the folder, "-" standard output
    bool same;
};

TEST_P(SafeOutput, OutputsThatAreOneFileAreRefused)
{
    put("a", "a bytes");
    put("b", "b bytes");
    ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("a", path("link_a").c_str()), 0);
    ASSERT_EQ(symlink("sub/../new", path("link_new").c_str()), 0); // leads to a file yet to be made
    ASSERT_EQ(link(path("a").c_str(), path("hard_a").c_str()), 0);
    static const same_case cases[] = {
        {"one name twice", "a", "a", true},
        {"spelt two ways", "a", "sub/../a", true},
        {"a symbolic link and its file", "link_a", "a", true},
        {"a hard link and its file", "hard_a", "a", true},
        {"a file yet to be made, twice", "new", "sub/../new", true},
        {"a link to a file yet to be made", "link_new", "new", true},
        {"standard output twice", "-", "-", true},
        {"two files", "a", "b", false},
        {"two files yet to be made", "new", "sub/new", false},
    };
    for (const same_case &c : cases) {
        auto name = [&](const char *n) { return std::string(n) == "-" ? std::string("-") : path(n); };
        file first("--trace", name(c.first)), second("--png", name(c.second));
        std::string error;
        file *both[] = {&first, &second};
        EXPECT_EQ(output::open_all(both, &error), !c.same) << c.what << ": " << error;
        if (c.same) {
            EXPECT_NE(error.find("--trace"), std::string::npos) << error;
            EXPECT_NE(error.find("--png"), std::string::npos) << error;
            EXPECT_EQ(first.stream(), nullptr) << c.what;
        }
        first.discard();
        second.discard();
        EXPECT_EQ(read("a"), "a bytes") << c.what;
        EXPECT_EQ(read("new"), "(missing)") << c.what;
    }
}

TEST_P(SafeOutput, RefusedOutputTouchesNoOther)
{
    put("kept.txt", "precious\n");
    ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
    static const char *const bad[] = {"missing/x.png", "folder", "folder/", "kept.txt/x", ""};
    for (const char *name : bad) {
        file good("--trace", path("kept.txt")), wrong("--png", *name ? path(name) : "");
        std::string error;
        file *both[] = {&good, &wrong};
        EXPECT_FALSE(output::open_all(both, &error)) << name;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(good.stream(), nullptr) << name;
        EXPECT_EQ(read("kept.txt"), "precious\n") << name;
        EXPECT_EQ(listing(), (names{"folder", "kept.txt"})) << name;
    }
}

TEST_P(SafeOutput, WriteErrorOnADeviceIsAnError)
{
    file full("--trace", "/dev/full");
    std::string error;
    ASSERT_TRUE(full.open(&error)) << error;
    for (int i = 0; i < 1000; ++i)
        std::fputs("a line that will not fit\n", full.stream());
    EXPECT_FALSE(full.commit(&error));
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
}

TEST_P(SafeOutput, OneFailedOutputLeavesEveryTarget)
{
    put("kept.txt", "precious\n");
    file kept("--trace", path("kept.txt")), full("--lab", "/dev/full");
    file *both[] = {&kept, &full};
    std::string error;
    ASSERT_TRUE(output::open_all(both, &error)) << error;
    std::fputs("a whole trace\n", kept.stream());
    for (int i = 0; i < 1000; ++i)
        std::fputs("a row that will not fit\n", full.stream());
    EXPECT_FALSE(output::commit_all(both, &error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
    EXPECT_EQ(read("kept.txt"), "precious\n");
    EXPECT_EQ(listing(), names{"kept.txt"});
}

TEST_P(SafeOutput, FileSizeLimitIsAWriteError)
{
    put("big.txt", "precious\n");
    int status = in_child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        file big("--trace", path("big.txt"));
        std::string error;
        if (!big.open(&error))
            _exit(3);
        for (int i = 0; i < 1000; ++i)
            std::fputs("a line of the trace that goes past the limit\n", big.stream());
        bool committed = big.commit(&error);
        _exit(committed ? 4 : error.find("File too large") != std::string::npos ? 0 : 5);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read("big.txt"), "precious\n");
    EXPECT_EQ(listing(), names{"big.txt"});
}

TEST_P(SafeOutput, SignalMidwayLeavesNoTemporary)
{
    // SIGKILL cannot be caught: only an unnamed temporary is sure to go with it.
    std::vector<int> signals = {SIGINT, SIGTERM};
    if (GetParam())
        signals.push_back(SIGKILL);
    put("kept.txt", "precious\n");
    for (int sig : signals) {
        int status = in_child([&] {
            std::signal(sig, SIG_DFL);
            file kept("--trace", path("kept.txt")), fresh("--gif", path("fresh.gif"));
            std::string error;
            if (!kept.open(&error) || !fresh.open(&error))
                _exit(3);
            std::fputs("half", kept.stream());
            std::fflush(kept.stream());
            raise(sig);
            _exit(4);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << sig << " " << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(read("kept.txt"), "precious\n") << sig;
        EXPECT_EQ(listing(), names{"kept.txt"}) << sig;
    }
}

TEST_P(SafeOutput, NewFileNeverOverwrites)
{
    put("shot-0001.png", "taken");
    for (const char *name : {"shot-0001.png", "shot-0002.png"}) {
        file f("screenshot", path(name), placing::new_file);
        std::string error;
        ASSERT_TRUE(f.open(&error)) << error;
        std::fputs("picture", f.stream());
        bool free = std::string(name) == "shot-0002.png";
        EXPECT_EQ(f.commit(&error), free) << name;
        if (!free) {
            EXPECT_NE(error.find("File exists"), std::string::npos) << error;
        }
    }
    EXPECT_EQ(read("shot-0001.png"), "taken");
    EXPECT_EQ(read("shot-0002.png"), "picture");
    EXPECT_EQ(listing(), (names{"shot-0001.png", "shot-0002.png"}));
}

TEST_P(SafeOutput, NextFreeNameIsOnePastTheHighest)
{
    EXPECT_EQ(output::next_free_name(dir, "duo2d", "png"), path("duo2d-0001.png"));
    for (const char *name : {"duo2d-0001.png", "duo2d-0007.png", "duo2d-0009.gif", "duo2d-0x12.png",
                             "swarm2d-0012.png", "duo2d-.png", "duo2d-00011.session"})
        put(name, "");
    EXPECT_EQ(output::next_free_name(dir, "duo2d", "png"), path("duo2d-0008.png"));
    EXPECT_EQ(output::next_free_name(dir, "duo2d", "session"), path("duo2d-0012.session"));
    EXPECT_EQ(output::next_free_name(dir, "swarm3d", "gif"), path("swarm3d-0001.gif"));
    put("duo2d-9999.png", "");
    EXPECT_EQ(output::next_free_name(dir, "duo2d", "png"), path("duo2d-10000.png"));
    char *was = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EQ(output::next_free_name("", "duo2d", "gif"), "duo2d-0010.gif");
    EXPECT_EQ(chdir(was), 0);
    std::free(was);
}

} // namespace
