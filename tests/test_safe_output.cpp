// Safe output: a target keeps its bytes until the commit, whatever ends the writing, with
// unnamed temporaries and with the named ones of filesystems that have none; a set of
// outputs committed all or nothing, whichever step of the commit fails; outputs that are
// one file, or the session file read; pipes and descriptors named by path, written
// directly; folders that keep their names; write errors; files that never overwrite,
// names reserved; the next free numbered name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "device/common/saving/safe_output.h"
#include "in_child.h"
#include "scratch_folder.h"
#include "testing/safe_output_testing.h"

namespace {

using output::file;
using output::placing;
using output::testing::step;

// A fresh folder per test, and per temporary strategy: unnamed (O_TMPFILE) or named.
class SafeOutput : public testing::TestWithParam<bool>, protected scratch_folder {
protected:
    SafeOutput() : scratch_folder("ballsim_output") {}
    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
        output::testing::unnamed_temporaries(GetParam());
    }
    void TearDown() override
    {
        output::testing::unnamed_temporaries(true);
        output::testing::inject(nullptr);
        output::testing::attributes_are(nullptr);
    }
};

// The parameter is true for unnamed temporaries and false for named ones; the lambda turns it into
// the suffix of the test's name, so that a failure tells which strategy it came from.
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
    // The flush pushes the bytes out of the stdio buffer. Without it the target could look
    // unchanged merely because nothing had been written yet.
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
    // The first round discards both outputs by hand and then lets the destructors run on them as
    // well; the second leaves everything to the destructors. The inner block ends the objects'
    // lives before the folder is looked at.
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
    // 0640 is chosen to differ from what a new file gets: under the umask 022 set below, 0666
    // becomes 0644. A replacement that took the mode of a new file would therefore show up as 0644
    // instead of 0640.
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
    const char *first, *second; // relative to the folder, or absolute; "-" standard output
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
        {"standard output and its name", "-", "/dev/stdout", true},
        {"standard output by two names", "/dev/fd/1", "/proc/self/fd/1", true},
        {"two files", "a", "b", false},
        {"two files yet to be made", "new", "sub/new", false},
    };
    for (const same_case &c : cases) {
        auto name = [&](const char *n) { return n[0] == '-' || n[0] == '/' ? std::string(n) : path(n); };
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
    // In order: a folder that does not exist, a name that is a folder, the same with a trailing
    // slash, a path that goes through a regular file, and no name at all.
    static const char *const bad[] = {"missing/x.png", "folder", "folder/", "kept.txt/x", ""};
    for (const char *name : bad) {
        // The good output comes first in the set, so the checks below show that it is given up
        // again, or not opened, when a later one is refused.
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

TEST_P(SafeOutput, SessionFileReadIsRefused)
{
    put("run.session", "duo2d\n");
    put("other.session", "duo2d\n");
    ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("run.session", path("link.session").c_str()), 0);
    ASSERT_EQ(link(path("run.session").c_str(), path("hard.session").c_str()), 0);
    static const struct {
        const char *name;
        bool refused;
    } cases[] = {
        {"run.session", true}, {"sub/../run.session", true}, {"link.session", true},
        {"hard.session", true}, {"other.session", false}, {"new.png", false},
    };
    const std::string read_names[] = {path("other.session") + "x", path("run.session")};
    for (const auto &c : cases) {
        file out("--png", path(c.name));
        file *one[] = {&out};
        std::string error;
        EXPECT_EQ(output::open_all(one, &error, read_names), !c.refused) << c.name << ": " << error;
        if (c.refused) {
            EXPECT_NE(error.find("is the session file read by '@" + read_names[1] + "'"), std::string::npos) << error;
            EXPECT_EQ(out.stream(), nullptr) << c.name;
        }
        out.discard();
        EXPECT_EQ(read("run.session"), "duo2d\n") << c.name;
    }
}

// A path to a descriptor (/dev/fd/N, /proc/self/fd/N, a shell's >(...)) or a FIFO goes
// where it leads as it is, with no temporary: a pipe gets the bytes, and a file opened for
// appending keeps what it held and its inode.
TEST_P(SafeOutput, DescriptorsAndPipesNamedByPathAreWrittenDirectly)
{
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    put("log", "before\n");
    struct stat before {}, after {};
    ASSERT_EQ(stat(path("log").c_str(), &before), 0);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const int fifo_reader = open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    const int appending = open(path("log").c_str(), O_WRONLY | O_APPEND);
    ASSERT_TRUE(fifo_reader >= 0 && appending >= 0);
    const std::string pipe_end = std::to_string(pipe_ends[1]);
    const struct {
        std::string name;
        int reader; // where the bytes come out, -1 for the file
    } cases[] = {
        {"/dev/fd/" + pipe_end, pipe_ends[0]},
        {"/proc/self/fd/" + pipe_end, pipe_ends[0]},
        {path("fifo"), fifo_reader},
        {"/dev/fd/" + std::to_string(appending), -1},
    };
    for (const auto &c : cases) {
        file out("--lab", c.name);
        std::string error;
        ASSERT_TRUE(out.open(&error)) << c.name << ": " << error;
        std::fputs("written\n", out.stream());
        EXPECT_TRUE(out.commit(&error)) << c.name << ": " << error;
        EXPECT_EQ(listing(), (names{"fifo", "log"})) << c.name;
        if (c.reader < 0)
            continue;
        char bytes[64];
        ssize_t n = ::read(c.reader, bytes, sizeof bytes);
        EXPECT_EQ(std::string(bytes, n > 0 ? static_cast<size_t>(n) : 0), "written\n") << c.name;
    }
    EXPECT_EQ(read("log"), "before\nwritten\n");
    ASSERT_EQ(stat(path("log").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // A descriptor that is not open, or open for reading only, is refused before any write.
    const int reading = open(path("log").c_str(), O_RDONLY);
    for (int fd : {reading, 1000}) {
        file out("--lab", "/dev/fd/" + std::to_string(fd));
        std::string error;
        EXPECT_FALSE(out.check(&error)) << fd;
        EXPECT_NE(error.find("Bad file descriptor"), std::string::npos) << error;
    }
    for (int fd : {pipe_ends[0], pipe_ends[1], fifo_reader, appending, reading})
        close(fd);
}

// A folder or a target that keeps its names (append-only) could never lose a temporary:
// the output is refused before anything is written, and the folder holds what it held.
TEST_P(SafeOutput, FolderThatKeepsItsNamesIsRefusedFirst)
{
    put("kept.txt", "precious\n");
    ASSERT_EQ(mkdir(path("kept").c_str(), 0755), 0);
    static const struct {
        const char *what, *output, *keeping, *said;
    } cases[] = {
        {"a new file in an append-only folder", "new.txt", "", "its folder is append-only"},
        {"a file there in an append-only folder", "kept.txt", "", "its folder is append-only"},
        {"an append-only file", "kept.txt", "/kept.txt", "it is append-only"},
    };
    char real[PATH_MAX];
    ASSERT_NE(realpath(dir.c_str(), real), nullptr);
    for (const auto &c : cases) {
        const std::string keeping = real + std::string(c.keeping);
        output::testing::attributes_are([&](const std::string &p) { return p == keeping ? 1 : 0; });
        file good("--trace", path("kept/fine.txt")), out("--png", path(c.output));
        file *both[] = {&good, &out};
        std::string error;
        EXPECT_FALSE(output::open_all(both, &error)) << c.what;
        EXPECT_NE(error.find(std::string("Operation not permitted: ") + c.said), std::string::npos) << error;
        EXPECT_EQ(listing(), (names{"kept", "kept.txt"})) << c.what;
        EXPECT_EQ(read("kept.txt"), "precious\n") << c.what;
    }
}

// The same with a folder made append-only for real, where the filesystem and the test's
// rights allow it: a refused run leaves no hidden file there.
TEST_P(SafeOutput, AppendOnlyFolderKeepsNoTemporary)
{
    put("kept.txt", "precious\n");
    const int folder = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    int flags = 0;
    bool made = ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0;
    flags |= FS_APPEND_FL;
    if (!made || ioctl(folder, FS_IOC_SETFLAGS, &flags) != 0) {
        close(folder);
        GTEST_SKIP() << "no append-only folders here: " << std::strerror(errno);
    }
    file kept("--trace", path("kept.txt")), fresh("--png", path("new.png"));
    file *both[] = {&kept, &fresh};
    std::string error;
    EXPECT_FALSE(output::open_all(both, &error));
    EXPECT_NE(error.find("append-only"), std::string::npos) << error;
    EXPECT_EQ(listing(), names{"kept.txt"});
    flags &= ~FS_APPEND_FL;
    EXPECT_EQ(ioctl(folder, FS_IOC_SETFLAGS, &flags), 0);
    close(folder);
    EXPECT_EQ(read("kept.txt"), "precious\n");
}

// ---- a set of outputs committed all or nothing ----

// The four outputs of a recorder run.
const char *const set_names[] = {"trace.txt", "page.png", "run.gif", "lab.csv"};

// The entries of there go by the same index as set_names: {false, true, false, true} means that
// page.png and lab.csv exist beforehand, while trace.txt and run.gif do not.
struct set_layout {
    const char *what;
    bool there[4]; // which outputs have a file before the run
};

// A kind that expects the old files carries a nonzero code, because check looks for that code's
// text in the error message. The signal kind and the faultless one have code 0 and expect the new
// files.
struct fault_kind {
    const char *what;
    step at_step;
    int code;     // the errno the step fails with, 0 for none
    bool signal;  // a SIGTERM arrives at the step
    bool all_new; // otherwise all old
};

// Writes "new N" to the four outputs and commits them as one set, the step of output `at`
// failing as `kind` says; without hard links, every link of an old file fails as on a
// filesystem that has none. *fired: whether the step was reached.
bool commit_set(const scratch_folder &folder, const fault_kind &kind, int at, bool hard_links, bool *fired,
                std::string *error)
{
    // The slash makes the match cover a whole file name: "/lab.csv" does not match a longer name
    // that merely ends in lab.csv.
    const std::string faulty = std::string("/") + set_names[at];
    *fired = false;
    output::testing::inject([&](step s, const std::string &target) {
        // The fault strikes once. Later steps on the same output go through, so the test is about
        // a single failure and not about a target that keeps failing.
        if (s == kind.at_step && target.ends_with(faulty) && !*fired) {
            *fired = true;
            if (kind.signal)
                raise(SIGTERM); // held until the whole set is in place
            // With code 0 the step goes on as usual, yet fired is set, which lets the faultless
            // kind prove too that its step was reached.
            return kind.code;
        }
        // EPERM stands for a filesystem without hard links, where the commit is expected to go on
        // by renaming the old file aside. The chosen fault is tested first, so a keep step that is
        // to fail with EDQUOT does so here as well, and that has to fail the whole set.
        return s == step::keep && !hard_links ? EPERM : 0;
    });
    file trace("--trace", folder.path(set_names[0])), png("--png", folder.path(set_names[1])),
        gif("--gif", folder.path(set_names[2])), lab("--lab", folder.path(set_names[3]));
    file *all[] = {&trace, &png, &gif, &lab};
    bool committed = output::open_all(all, error);
    // The condition on committed skips the writing when the set did not open, since a refused
    // output has no stream to write to.
    for (int i = 0; committed && i < 4; ++i)
        std::fprintf(all[i]->stream(), "new %d", i);
    committed = committed && output::commit_all(all, error);
    // The injected function refers to locals of this call, so it has to be taken out before they
    // go.
    output::testing::inject(nullptr);
    return committed;
}

// A fixture of its own gives the set tests the shared check while keeping the folder, the SetUp
// and the TearDown of SafeOutput. It needs its own instantiation below, as googletest instantiates
// parameters per fixture class.
class SafeOutputSet : public SafeOutput {
protected:
    // One case of the table: the four outputs afterwards all old, or all new, and no hidden
    // name left beside them.
    void check(const set_layout &layout, bool hard_links, const fault_kind &kind, int at)
    {
        const std::string what = std::string(kind.what) + " at " + set_names[at] + ", " + layout.what +
                                 (hard_links ? "" : ", no hard links");
        names old_names, new_names;
        for (int i = 0; i < 4; ++i) {
            if (layout.there[i]) {
                put(set_names[i], "old " + std::to_string(i));
                old_names.push_back(set_names[i]);
            }
            new_names.push_back(set_names[i]);
        }
        // set_names is in the order of the recorder's outputs, not of the alphabet, whereas
        // listing() is compared as lab.csv, page.png, run.gif, trace.txt; hence the sorting.
        std::sort(old_names.begin(), old_names.end());
        std::sort(new_names.begin(), new_names.end());

        bool fired = false;
        std::string error;
        // The signal is meant to end the process, so this kind runs in a child. What the child
        // stores in fired and error does not come back, and its exit status has to tell instead: 3
        // for a step not reached, 4 for a commit that outlived the signal, 5 for a failed one.
        if (kind.signal) {
            int status = in_child([&] {
                // The default action is restored because a SIGTERM ignored by whoever started the
                // tests would otherwise be ignored in the child too, and nothing would end it.
                std::signal(SIGTERM, SIG_DFL);
                bool committed = commit_set(*this, kind, at, hard_links, &fired, &error);
                _exit(!fired ? 3 : committed ? 4 : 5); // the signal ends it before
            });
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << what << ": status " << status;
        } else {
            EXPECT_EQ(commit_set(*this, kind, at, hard_links, &fired, &error), kind.all_new) << what << ": " << error;
            EXPECT_TRUE(fired) << what;
        }
        // The message has to name both the output that failed and the system's reason, for
        // instance page.png together with the text for EIO.
        if (!kind.all_new) {
            EXPECT_NE(error.find(set_names[at]), std::string::npos) << what << ": " << error;
            EXPECT_NE(error.find(std::strerror(kind.code)), std::string::npos) << what << ": " << error;
        }
        for (int i = 0; i < 4; ++i) {
            std::string old = layout.there[i] ? "old " + std::to_string(i) : "(missing)";
            EXPECT_EQ(read(set_names[i]), kind.all_new ? "new " + std::to_string(i) : old) << what;
        }
        // Comparing the whole listing, not just the four contents, catches a hidden name left
        // behind, and a new output that should have vanished with the failed set.
        EXPECT_EQ(listing(), kind.all_new ? new_names : old_names) << what;
        // The folder is shared by all the cases of one test, so each clears the four names for the
        // next layout. Removing a name that is not there merely fails, and the result is not
        // looked at.
        for (const char *name : set_names)
            std::remove(path(name).c_str());
    }
};

INSTANTIATE_TEST_SUITE_P(Temporaries, SafeOutputSet, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "unnamed" : "named"; });

TEST_P(SafeOutputSet, WholeOrNotAtAllWhicheverStepFails)
{
    static const set_layout layouts[] = {
        {"all four there", {true, true, true, true}},
        {"the first and third new", {false, true, false, true}},
    };
    static const fault_kind kinds[] = {
        {"a failed link of the new file under its hidden name", step::stage, ENOSPC, false, false},
        {"a failed link of the old file under its hidden name", step::keep, EDQUOT, false, false},
        {"a failed rename of the old file aside", step::aside, EIO, false, false},
        {"a failed rename", step::place, EIO, false, false},
        {"a rename refused", step::place, EACCES, false, false},
        {"a SIGTERM in the middle of the renames", step::place, 0, true, true},
        {"nothing failing", step::place, 0, false, true},
    };
    for (const set_layout &layout : layouts)
        for (bool hard_links : {true, false})
            for (const fault_kind &kind : kinds)
                for (int at = 0; at < 4; ++at) {
                    // Unnamed temporaries alone are linked in, only an old file is kept, and
                    // renamed aside only where it cannot be linked.
                    const bool reached[] = {GetParam(), layout.there[at], layout.there[at] && !hard_links, true};
                    // The array is indexed by the step's numeric value, so its order must follow
                    // the enumerators: stage, keep, aside, place. Combinations that cannot occur
                    // are skipped because check insists that the fault fired. For example,
                    // trace.txt in the second layout has no old file, so neither keep nor aside is
                    // tried for it.
                    if (reached[static_cast<int>(kind.at_step)])
                        check(layout, hard_links, kind, at);
                }
}

TEST_P(SafeOutput, WriteErrorOnADeviceIsAnError)
{
    file full("--trace", "/dev/full");
    std::string error;
    ASSERT_TRUE(full.open(&error)) << error;
    // The 1000 lines of 25 bytes make 25000 bytes, more than a usual stdio buffer holds, so writes
    // already fail inside this loop. The results of fputs are ignored on purpose: the commit has
    // to report an error that happened before it was called.
    for (int i = 0; i < 1000; ++i)
        std::fputs("a line that will not fit\n", full.stream());
    EXPECT_FALSE(full.commit(&error));
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
}

TEST_P(SafeOutput, OneFailedOutputLeavesEveryTarget)
{
    put("kept.txt", "precious\n");
    file kept("--trace", path("kept.txt")), full("--lab", "/dev/full");
    // The sound output stands before the failing one, so a commit that put files in place one by
    // one, checking each only at its turn, would already have replaced kept.txt.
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
    // The limit applies to the whole process, and lowering the hard limit cannot be undone without
    // privilege, so it is set in a child. Exit status 3 means the open failed, 4 that the commit
    // succeeded, 5 that the message was a different one.
    int status = in_child([&] {
        // By default SIGXFSZ ends the process at the limit; ignored, it lets the write fail with
        // EFBIG, whose text the child looks for. The loop writes 45000 bytes against a limit of
        // 4096.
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
            // This comes before the files are opened, since done afterwards it would undo any
            // handler that opening them had installed. For SIGKILL the call just fails, and the
            // default action applies anyway.
            std::signal(sig, SIG_DFL);
            file kept("--trace", path("kept.txt")), fresh("--gif", path("fresh.gif"));
            std::string error;
            if (!kept.open(&error) || !fresh.open(&error))
                _exit(3);
            std::fputs("half", kept.stream());
            // The flush makes sure that the temporary really holds bytes when the signal comes.
            std::fflush(kept.stream());
            raise(sig);
            _exit(4);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << sig << " " << status;
        // The child must die of the signal itself, not exit with a status of its own, so that
        // whoever waits for it sees the true cause.
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(read("kept.txt"), "precious\n") << sig;
        EXPECT_EQ(listing(), names{"kept.txt"}) << sig;
    }
}

TEST_P(SafeOutput, NewFileNeverOverwrites)
{
    put("shot-0001.png", "taken");
    for (const char *name : {"shot-0001.png", "shot-0002.png"}) {
        // Opening succeeds even for the name that is taken; the refusal comes at the commit, so a
        // file that appears while the picture is being written is covered as well.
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

// A reserved name is taken at open by an empty file, which only the commit fills; given
// up, by a discard or a signal, it is free again.
TEST_P(SafeOutput, ReservedNameIsTakenAtOpen)
{
    file first("gif", path("run.gif"), placing::reserve), second("gif", path("run.gif"), placing::reserve);
    std::string error;
    ASSERT_TRUE(first.open(&error)) << error;
    EXPECT_EQ(read("run.gif"), "");
    EXPECT_FALSE(second.open(&error));
    EXPECT_NE(error.find("File exists"), std::string::npos) << error;
    std::fputs("whole", first.stream());
    ASSERT_TRUE(first.commit(&error)) << error;
    EXPECT_EQ(read("run.gif"), "whole");

    file given_up("gif", path("other.gif"), placing::reserve);
    ASSERT_TRUE(given_up.open(&error)) << error;
    given_up.discard();
    int status = in_child([&] {
        std::signal(SIGTERM, SIG_DFL);
        file cut("gif", path("other.gif"), placing::reserve);
        std::string unused;
        if (!cut.open(&unused))
            _exit(3);
        raise(SIGTERM);
        _exit(4);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(listing(), names{"run.gif"});
}

TEST_P(SafeOutput, NextFreeNameIsOnePastTheHighest)
{
    EXPECT_EQ(output::next_free_name(dir, "duo2d", "png"), path("duo2d-0001.png"));
    // For duo2d and png only 0001 and 0007 count: the others have another extension, another
    // program, no digits, or 0x12, which is not a decimal number. The answer is 0008, the gap from
    // 2 to 6 staying unfilled. For session, 00011 reads as 11 despite its five digits, giving
    // 0012.
    for (const char *name : {"duo2d-0001.png", "duo2d-0007.png", "duo2d-0009.gif", "duo2d-0x12.png",
                             "swarm2d-0012.png", "duo2d-.png", "duo2d-00011.session"})
        put(name, "");
    EXPECT_EQ(output::next_free_name(dir, "duo2d", "png"), path("duo2d-0008.png"));
    EXPECT_EQ(output::next_free_name(dir, "duo2d", "session"), path("duo2d-0012.session"));
    EXPECT_EQ(output::next_free_name(dir, "swarm3d", "gif"), path("swarm3d-0001.gif"));
    // Four digits are a minimum width, not a limit: after 9999 the number grows to five.
    put("duo2d-9999.png", "");
    EXPECT_EQ(output::next_free_name(dir, "duo2d", "png"), path("duo2d-10000.png"));
    // An empty folder name means the working directory, and the result then has no folder in
    // front. The highest gif is 0009, hence 0010. The working directory belongs to the whole
    // process, so the old one is kept to go back to; getcwd allocates it here and it has to be
    // freed.
    char *was = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EQ(output::next_free_name("", "duo2d", "gif"), "duo2d-0010.gif");
    EXPECT_EQ(chdir(was), 0);
    std::free(was);
}

} // namespace
