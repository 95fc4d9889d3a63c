// Session files: the @FILE reader with the origin of every argument, its refusals, and
// the writer, read back through the recorder's command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/version.h"
#include "device/common/arguments.h"
#include "device/common/session_file.h"
#include "device/record/recorder.h"

namespace {

using arguments::argument;

// Named for the process: tests run side by side.
std::string temp_file(const std::string &name)
{
    return testing::TempDir() + "ballsim_session_" + std::to_string(getpid()) + "_" + name;
}

// Puts the text in a file under this process's own prefix and returns its path. A name used again
// is overwritten, so a loop over cases can keep one name; removing the file is left to the caller.
std::string written(const std::string &name, const std::string &text)
{
    std::string path = temp_file(name);
    // The stream is a temporary: it is flushed and closed at the semicolon, so the bytes are on
    // file before the path is handed to a reader.
    std::ofstream(path) << text;
    return path;
}

// Runs the words through session_file::expand as a command line would, with a program name in
// front. That name does not come out in the list: the expected texts below begin with the first
// word given here.
bool expand(const std::vector<std::string> &words, arguments::list *out, std::string *error)
{
    std::vector<const char *> argv{"ballsim-record"};
    // The pointers are into the caller's strings, which stay unchanged until the call below has
    // returned.
    for (const std::string &w : words)
        argv.push_back(w.c_str());
    return session_file::expand(static_cast<int>(argv.size()), argv.data(), out, error);
}

// The session file an argument was read from, "" for the command line.
std::string file_of(const argument &a) { return a.file ? *a.file : std::string(); }

// Each argument as "text@line", line 0 for the command line, "=text@line" for a value
// written after its option's '='.
std::string describe(const std::vector<argument> &args)
{
    std::string s;
    for (const argument &a : args)
        s += (s.empty() ? "" : " ") + std::string(a.attached ? "=" : "") + std::string(a.text) + "@" +
             std::to_string(a.line);
    return s;
}

// One text and the arguments it must give. Two tests run over the same table, one through a file
// on disk and one through the text handed over in memory, so a new row checks both ways in.
struct read_case {
    const char *what;
    const char *text;
    // What describe() must return, with the "before" and "after" that the tests put around the
    // file's own arguments.
    const char *arguments;
};

// Line numbers count empty lines and comments too: in the second row duo2d is at 3, after one
// comment and one empty line. A carriage return is dropped at the end of a line, even a last one
// without a newline, but kept inside it. Spaces separate words, tabs do not.
const read_case files[] = {
    {"one option a line", "swarm2d\n--time 7\n--key 3:13\n", "before@0 swarm2d@1 --time@2 7@2 --key@3 3:13@3 after@0"},
    {"comments and empty lines", "# ballsim 1.1.0 session\n\nduo2d\n  # indented\n   \n--polls 5",
     "before@0 duo2d@3 --polls@6 5@6 after@0"},
    {"spaces around and between", "  --mouse   4:1:-1  \n", "before@0 --mouse@1 4:1:-1@1 after@0"},
    {"a tab is no separator", "--time\t7\n", "before@0 --time\t7@1 after@0"},
    {"line ends of DOS", "duo2d\r\n--time 7 \r\n\r\n# ballsim\r\n--polls 5\r",
     "before@0 duo2d@1 --time@2 7@2 --polls@5 5@5 after@0"},
    {"a carriage return inside a line stays", "--time 7\r8\r\n", "before@0 --time@1 7\r8@1 after@0"},
    {"values after '=', split at the first", "--polls=5 --gif=a=b.gif\n--trace= --time 7\n",
     "before@0 --polls@1 =5@1 --gif@1 =a=b.gif@1 --trace@2 =@2 --time@2 7@2 after@0"},
    {"words that are not --option=value", "--=5 -h=1 a=b\n", "before@0 --=5@1 -h=1@1 a=b@1 after@0"},
    {"a byte-order mark first, as editors write UTF-8", "\xEF\xBB\xBFswarm2d\n--time 7\n",
     "before@0 swarm2d@1 --time@2 7@2 after@0"},
    {"the mark anywhere else stays", "--time 7\n\xEF\xBB\xBF--polls 5\n",
     "before@0 --time@1 7@1 \xEF\xBB\xBF--polls@2 5@2 after@0"},
};

TEST(SessionFileReader, ArgumentsInPlaceOfTheFileWithTheirLines)
{
    for (const read_case &c : files) {
        std::string path = written("read.session", c.text);
        arguments::list args;
        std::string error;
        ASSERT_TRUE(expand({"before", "@" + path, "after"}, &args, &error)) << c.what << ": " << error;
        EXPECT_EQ(describe(args.items), c.arguments) << c.what;
        for (const argument &a : args.items)
            EXPECT_EQ(file_of(a), a.line ? path : "") << c.what;
        std::remove(path.c_str());
    }
}

// The splitting at '=' holds for the command line as it does for a file, followed by the two
// questions an option can ask about what comes after it.
TEST(SessionFileReader, CommandLineValuesAfterEquals)
{
    arguments::list list;
    std::string error;
    ASSERT_TRUE(expand({"duo2d", "--key=5:return", "--gif=--x=y", "--polls=", "--=1", "-h=2", "--no-mouse"}, &list,
                       &error))
        << error;
    const std::vector<argument> &args = list.items;
    // A split needs two dashes and at least one character before the '=', so "--=1" and "-h=2"
    // stay whole. Split options take two places in the list: --key is at 1, --gif at 3, --polls at
    // 5 and --no-mouse at 9, the indices used below.
    EXPECT_EQ(describe(args), "duo2d@0 --key@0 =5:return@0 --gif@0 =--x=y@0 --polls@0 =@0 --=1@0 -h=2@0 --no-mouse@0");
    // a value after '=' may look like an option; an empty one is a value missing
    EXPECT_TRUE(arguments::has_value(args, 3));
    EXPECT_FALSE(arguments::has_value(args, 5));
    // --no-mouse is the last argument, so this also covers looking for a value past the end of the
    // list.
    EXPECT_TRUE(arguments::no_value(args, 9, &error));
    EXPECT_FALSE(arguments::no_value(args, 1, &error));
    // The message joins the option and its value again with '=', as the user typed them.
    EXPECT_EQ(error, "--key takes no value: '--key=5:return'");
}

// A file's text handed over whole (the web page's file picker) reads as the file does.
TEST(SessionFileReader, TextReadsAsItsFile)
{
    for (const read_case &c : files) {
        arguments::list args;
        // split() adds to the list it is given, so what is already there must survive in front.
        // "before" and "after" are put in by hand here, to let the same expected texts serve.
        args.items.push_back({"before"});
        std::string error;
        ASSERT_TRUE(session_file::split(c.text, "run.session", &args, &error)) << c.what << ": " << error;
        args.items.push_back({"after"});
        EXPECT_EQ(describe(args.items), c.arguments) << c.what;
        // Index 0 is the "before" put in above, so 1 is the first argument that came from the
        // text, and it must carry the mark for that.
        EXPECT_TRUE(args.items[1].first) << c.what;
        for (const argument &a : args.items)
            EXPECT_EQ(file_of(a), a.line ? "run.session" : "") << c.what;
    }
    // The name passed to split() stands in the message where a path would. In the last row it
    // comes with the line, 2, of the word that starts with '@'.
    static const struct {
        const char *text, *expected;
    } refused[] = {
        {"", "session file 'run.session' holds no arguments"},
        {"# only\r\n\r\n", "session file 'run.session' holds no arguments"},
        {"duo2d\n--polls 4 @other\n", "run.session:2: '@other': a session file cannot read another"},
    };
    for (const auto &c : refused) {
        arguments::list args;
        std::string error;
        EXPECT_FALSE(session_file::split(c.text, "run.session", &args, &error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// Each refusal must name the file, give the reason and fit on one line, whether the system reports
// the failure or the reader finds it in the text.
TEST(SessionFileReader, UnreadableFilesAndNestedFilesAreRefused)
{
    // other.session is never created. The message expected is the one about nesting and not about
    // a missing file, so the word must be refused for its form, before an attempt to open it.
    const std::string nested = written("nested.session", "duo2d\n--time 3\n--polls 4 @other.session\n");
    // The files are written while the table is being filled, so they exist together and need
    // different names.
    const struct {
        std::string file;
        const char *expected;
    } cases[] = {
        {temp_file("missing.session"), "No such file or directory"},
        {testing::TempDir(), "Is a directory"},
        {nested, ":3: '@other.session': a session file cannot read another"},
        {written("empty.session", ""), "holds no arguments"},
        {written("comments.session", "# ballsim 1.1.0 session\n\n   \n  # nothing else\n"), "holds no arguments"},
        {written("dos.session", "\r\n# ballsim\r\n\r\n"), "holds no arguments"},
    };
    for (const auto &c : cases) {
        arguments::list args;
        std::string error;
        EXPECT_FALSE(expand({"@" + c.file}, &args, &error)) << c.file;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // Only the files written above are removed: the missing one was never there, and the temporary
    // folder itself is in the table as a directory.
    for (const char *name : {"nested.session", "empty.session", "comments.session", "dos.session"})
        std::remove(temp_file(name).c_str());
}

// Keys and motion are held in two lists, and the writer has to merge them by poll into one
// sequence.
TEST(SessionFileWriter, WritesTheRunInPollOrder)
{
    session_file::log run;
    run.program = "table3d";
    run.time = 1766381234;
    run.no_mouse = true;
    // The same key twice at poll 3 must be written twice, since a repeated event is not a
    // duplicate to drop. Poll 3 also has a motion, which settles the order within a poll: keys
    // first, then motion.
    run.keys = {{3, 32}, {3, 32}, {9, 27}};
    run.motion = {{1, 5, -5}, {3, -2, 0}, {12, 1, 1}};
    run.polls = 12;
    char *text = nullptr;
    size_t size = 0;
    std::FILE *out = open_memstream(&text, &size);
    ASSERT_TRUE(session_file::write(out, run));
    // The memory stream sets the pointer and the size when it is flushed or closed, so they may be
    // read only after this. The buffer is then the caller's to free.
    std::fclose(out);
    std::string got(text, size);
    std::free(text);
    // The version comes from the macro, so a new release does not break the test. Time and
    // --no-mouse stand before the events, and the poll count ends the file.
    EXPECT_EQ(got, std::string("# ballsim ") + BALLSIM_VERSION +
                       " session\ntable3d\n--time 1766381234\n--no-mouse\n--mouse 1:5:-5\n--key 3:32\n--key 3:32\n"
                       "--mouse 3:-2:0\n--key 9:27\n--mouse 12:1:1\n--polls 12\n");
}

// The values sit at the ends of their ranges: the largest 32-bit time, key codes 0 and 255, and
// motion of -32768 and 32767. One narrowed or given the wrong sign on the way would not compare
// equal.
TEST(SessionFileWriter, ReadsBackAsTheSameRun)
{
    session_file::log run;
    run.program = "swarm2d";
    run.time = 4294967295u;
    run.keys = {{1, 0}, {412, 13}, {412, 255}};
    run.motion = {{500, 3, -2}, {500, -32768, 32767}};
    run.polls = 9000;
    const std::string path = temp_file("round.session");
    std::FILE *out = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(session_file::write(out, run));
    std::fclose(out);
    // A failed ASSERT returns from the test at once; the destructor removes the file on that way
    // out as well.
    struct removed {
        std::string path;
        ~removed() { std::remove(path.c_str()); }
    } cleanup{path};

    // options after the file add to it, and a single-valued one given again stands
    std::string at = "@" + path;
    // The file says 9000 polls and the 500 after it replaces them, while --key 7:a joins the
    // file's three keys as a fourth.
    const char *argv[] = {"ballsim-record", at.c_str(), "--polls", "500", "--key", "7:a"};
    record::options o;
    std::string error;
    // parse takes pointers to non-const characters, as main has them, hence the cast. The 6 is the
    // number of entries in argv and must follow it.
    ASSERT_TRUE(record::parse(6, const_cast<char **>(argv), &o, &error)) << error;
    EXPECT_EQ(o.program, "swarm2d");
    EXPECT_EQ(o.time, 4294967295u);
    EXPECT_EQ(o.polls, 500);
    EXPECT_FALSE(o.no_mouse);
    ASSERT_EQ(o.keys.size(), 4u);
    // The keys from the file come first and in the file's order, so they share indices with the
    // run that was written. The command line's key is at 3, although its poll, 7, lies between
    // theirs.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(o.keys[i].poll == run.keys[i].poll && o.keys[i].code == run.keys[i].code) << i;
    EXPECT_TRUE(o.keys[3].poll == 7 && o.keys[3].code == 'a');
    ASSERT_EQ(o.mouse.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(o.mouse[i].poll == run.motion[i].poll && o.mouse[i].dx == run.motion[i].dx &&
                    o.mouse[i].dy == run.motion[i].dy)
            << i;
}

// A run as one line, keys and motion in arrival order.
std::string describe_run(session_file::log run)
{
    // Only the polls are compared and the sort is stable, so events of one poll keep their order:
    // "--key 2:a --key 2:B" stays 97, then 66. Comparing codes as well would hide a reader that
    // swapped them. The run is passed by value, so sorting leaves the caller's alone.
    auto by_poll = [](const auto &a, const auto &b) { return a.poll < b.poll; };
    std::stable_sort(run.keys.begin(), run.keys.end(), by_poll);
    std::stable_sort(run.motion.begin(), run.motion.end(), by_poll);
    std::string s = "time " + std::to_string(run.time) + " polls " + std::to_string(run.polls) +
                    (run.no_mouse ? " no-mouse" : "");
    // Keys are listed before motion whatever their polls, so this text does not show how the two
    // were interleaved.
    for (const session_file::key_event &k : run.keys)
        s += " key " + std::to_string(k.poll) + ":" + std::to_string(k.code);
    for (const session_file::mouse_event &m : run.motion)
        s += " mouse " + std::to_string(m.poll) + ":" + std::to_string(m.dx) + ":" + std::to_string(m.dy);
    return s;
}

// What a window program makes of session files: "error" with the message, or the run.
std::string window_reads(const std::vector<std::string> &paths, const std::string &program)
{
    std::vector<std::string> words;
    for (const std::string &path : paths)
        words.push_back("@" + path);
    arguments::list args;
    std::string error;
    session_file::log run;
    // read_run is reached only if expand succeeded, so the message is that of the first step to
    // fail. The program is passed in because a file may leave it out.
    if (!expand(words, &args, &error) || !session_file::read_run(args.items, program, &run, &error))
        return "error " + error;
    return describe_run(run);
}

std::string window_reads(const std::string &path, const std::string &program)
{
    // The vector is spelt out because a bare {path} could also make a string, which is this same
    // overload.
    return window_reads(std::vector<std::string>{path}, program);
}

// What the recorder makes of the same files, duo2d on its command line where none of them
// names a program.
std::string recorder_reads(const std::vector<std::string> &paths, bool program_named)
{
    std::vector<std::string> words{"ballsim-record"};
    // The recorder needs a program from somewhere and refuses a second one, so duo2d is added only
    // when the files name none.
    if (!program_named)
        words.push_back("duo2d");
    for (const std::string &path : paths)
        words.push_back("@" + path);
    // The pointers are taken once the list of words is complete. Adding a word later could move
    // the strings and leave argv pointing at freed memory.
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    record::options o;
    std::string error;
    if (!record::parse(static_cast<int>(argv.size()), argv.data(), &o, &error))
        return "error " + error;
    // describe_run leaves the program out, so a wrong one is returned as a text of its own, which
    // cannot equal a run or an error.
    if (o.program != "duo2d")
        return "program " + o.program;
    // The fields are filled by position, so this line depends on the order of the members in
    // session_file::log.
    session_file::log run{o.program, o.time, o.no_mouse, o.keys, o.mouse, o.polls};
    return describe_run(run);
}

// Goes through what a window accepts from a file and the message for what it does not, with the
// line at fault.
TEST(SessionFileWindow, TakesOnlyItsOwnProgramAndTheLinesOfARun)
{
    // Numbers are judged by value and not by length: nineteen digits ending in 5 are 5 polls,
    // while 1000000000001 is refused as one past the limit. In the same way time stops at
    // 4294967295 and a key code at 255. A file without --polls gets 100000.
    static const struct {
        const char *what, *text, *expected; // expected: the run, or ":LINE: message" after the file
    } cases[] = {
        {"a window's session", "# ballsim 1.1.0 session\nduo2d\n--time 1766381234\n--key 412:13\n--key 3:esc\n"
                               "--mouse 500:3:-2\n--polls 9000\n",
         "time 1766381234 polls 9000 key 3:27 key 412:13 mouse 500:3:-2"},
        {"no --polls: the recorder's default", "duo2d\n--no-mouse\n--key 2:a --key 2:B\n",
         "time 0 polls 100000 no-mouse key 2:97 key 2:66"},
        {"a later value stands", "duo2d\n--time 5\n--polls 7\n--time 6\n", "time 6 polls 7"},
        {"no program: this one's", "# keys only\n--time 5\n--key 3:a\n", "time 5 polls 100000 key 3:97"},
        {"the program after an option", "--time 5\nduo2d\n", ":2: 'duo2d' is not the file's first argument"},
        {"the program later on its line", "--no-mouse duo2d\n", ":1: 'duo2d' is not the file's first argument"},
        {"another program", "# x\nswarm2d\n--time 5\n", ":2: a session of 'swarm2d': duo2d plays only its own"},
        {"two programs", "duo2d\nduo2d\n", ":2: 'duo2d' is not the file's first argument"},
        {"leading zeros, read by value",
         "duo2d\n--polls 0000000000000000005\n--time 000000000000000000004294967295\n"
         "--key 00000000000000000000003:00000000000000000000027\n"
         "--mouse 0000000000000000000001:-00000000000000000001:000002\n",
         "time 4294967295 polls 5 key 3:27 mouse 1:-1:2"},
        {"polls past the range", "duo2d\n--polls 1000000000001\n",
         ":2: bad --polls '1000000000001': expected a whole number from 0 to 1000000000000"},
        {"polls of many digits", "duo2d\n--polls 00099999999999999999999999\n",
         ":2: bad --polls '00099999999999999999999999': expected a whole number from 0 to 1000000000000"},
        {"a time past the range", "duo2d\n--time 4294967296\n",
         ":2: bad --time '4294967296': expected a whole number from 0 to 4294967295"},
        {"a key's poll past the range", "duo2d\n--key 1000000000001:a\n",
         ":2: bad --key '1000000000001:a': expected P:CODE with P from 1 to 1000000000000"},
        {"a motion's poll past the range", "duo2d\n--mouse 10000000000000000000000:1:1\n",
         ":2: bad --mouse '10000000000000000000000:1:1': expected P:DX:DY with P from 1 to 1000000000000 and DX, DY "
         "in -32768..32767"},
        {"a key code of many digits", "duo2d\n--key 1:000000000000000000000256\n",
         ":2: bad --key '1:000000000000000000000256': CODE"},
        {"DOS line ends", "duo2d\r\n--time 5\r\n--key 2:esc\r\n--polls 5\r\n", "time 5 polls 5 key 2:27"},
        {"key names in any case", "duo2d\n--key 1:escape --key 1:ESC --key 2:Return --key 2:enter\n"
                                  "--key 3:TAB --key 3:backSpace --key 4:space\n",
         "time 0 polls 100000 key 1:27 key 1:27 key 2:13 key 2:13 key 3:9 key 3:8 key 4:32"},
        {"a key name misspelt", "duo2d\n--key 1:escp\n", ":2: bad --key '1:escp': CODE is a number"},
        {"values after '='", "duo2d\n--time=5 --polls=7\n--key=2:return\n--mouse=3:1:-1\n",
         "time 5 polls 7 key 2:13 mouse 3:1:-1"},
        {"an empty value after '='", "duo2d\n--polls=\n", ":2: --polls needs a number"},
        {"a value after '=' for no value", "duo2d\n--no-mouse=1\n", ":2: --no-mouse takes no value: '--no-mouse=1'"},
        {"a recorder output", "duo2d\n--trace out.txt\n", ":2: '--trace' is not for a window"},
        {"an unknown option", "duo2d\n\n--frob 3\n", ":3: '--frob' is not for a window"},
        {"a malformed key", "duo2d\n--key 1:xyz\n", ":2: bad --key '1:xyz'"},
        {"a key at poll 0", "duo2d\n--key 0:13\n", ":2: bad --key '0:13'"},
        {"a malformed motion", "duo2d\n--mouse 5:1\n", ":2: bad --mouse '5:1'"},
        {"motion out of range", "duo2d\n--mouse 5:1:40000\n", ":2: bad --mouse '5:1:40000'"},
        {"a truncated line", "duo2d\n--time 5\n--polls", ":3: --polls needs a number"},
        {"a key cut short", "duo2d\n--key", ":2: --key needs P:CODE"},
        {"a value on the next line", "duo2d\n--mouse\n1:2:3\n", ":2: --mouse needs P:DX:DY"},
        {"a negative time", "duo2d\n--time -1\n", ":2: bad --time '-1'"},
        {"a stray word", "duo2d\n--polls 5 6\n", ":2: '6' is not the file's first argument"},
    };
    for (const auto &c : cases) {
        const std::string path = written("window.session", c.text);
        std::string got = window_reads(path, "duo2d");
        std::remove(path.c_str());
        // A run's text begins with "time", so a leading ':' is enough to tell a refusal. Runs are
        // compared whole.
        if (c.expected[0] != ':') {
            EXPECT_EQ(got, c.expected) << c.what;
            continue;
        }
        // rfind from position 0 tests for a prefix: the message must start with the file and the
        // line, while a row may leave out the end of its wording.
        EXPECT_EQ(got.rfind("error " + path + c.expected, 0), 0u) << c.what << ": " << got;
        EXPECT_EQ(got.find('\n'), std::string::npos) << c.what << ": more than one line";
    }
}

// Files that hold only what a window takes: the same run, or the same message, from both.
TEST(SessionFileBothReaders, ReadFilesOfARunAlike)
{
    static const struct {
        const char *what;
        // The contents of the files, read in this order. A later value replaces an earlier one
        // across files too: "--polls 9" in the first and "--polls 4" in the second give 4.
        std::vector<const char *> files;
        bool program_named; // by one of the files; otherwise the recorder's command line names it
        const char *expected; // the run, or the message with the files as F1, F2
    } cases[] = {
        {"a window's session", {"# ballsim 1.1.0 session\nduo2d\n--time 17\n--key 412:13\n--key 3:esc\n"
                                "--mouse 500:3:-2\n--polls 9000\n"},
         true, "time 17 polls 9000 key 3:27 key 412:13 mouse 500:3:-2"},
        {"no program", {"--time 5\n--key 2:a\n--key 2:B\n--no-mouse\n"}, false,
         "time 5 polls 100000 no-mouse key 2:97 key 2:66"},
        {"the program first in the second file", {"--time 5\n", "duo2d\n--polls 3\n"}, true, "time 5 polls 3"},
        {"no program in two files, the later value standing", {"--time 5\n--polls 9\n", "--key 1:a --polls 4\n"},
         false, "time 5 polls 4 key 1:97"},
        {"one file twice, each naming the program", {"duo2d\n--time 1\n", "duo2d\n--time 1\n"}, true,
         "error F2:1: one program only: 'duo2d' and 'duo2d'"},
        {"the program after an option", {"--time 5\nduo2d\n"}, true,
         "error F1:2: 'duo2d' is not the file's first argument: a session file names its program first, or not "
         "at all"},
        {"the program after an option on its line", {"--polls 3 duo2d\n"}, true,
         "error F1:1: 'duo2d' is not the file's first argument"},
        {"a stray word", {"--no-mouse 5\n"}, false, "error F1:1: '5' is not the file's first argument"},
        {"leading zeros", {"--polls 0000000000000000005\n--key 0000000000000000000001:0000000000000000000027\n"}, false,
         "time 0 polls 5 key 1:27"},
        {"a number past its range", {"--polls 000000000000000000001000000000001\n"}, false,
         "error F1:1: bad --polls '000000000000000000001000000000001': expected a whole number from 0 to "
         "1000000000000"},
        {"DOS line ends", {"duo2d\r\n--time 5\r\n--polls 5\r\n"}, true, "time 5 polls 5"},
        {"an empty file", {""}, false, "error session file 'F1' holds no arguments, only empty lines and comments"},
        {"comments only", {"# ballsim 1.1.0 session\n\n# nothing\n"}, true,
         "error session file 'F1' holds no arguments"},
        {"a value on the next line", {"--polls\n5\n"}, false, "error F1:1: --polls needs a number"},
        {"a key at poll 0", {"duo2d\n--key 0:a\n"}, true, "error F1:2: bad --key '0:a': expected P:CODE with P from 1"},
        {"key names and values after '='", {"--key=1:Escape\n--key 2:RETURN --key=3:tab --polls=4\n--key 3:backspace\n"},
         false, "time 0 polls 4 key 1:27 key 2:13 key 3:9 key 3:8"},
        {"no value for --no-mouse", {"duo2d\n--no-mouse=yes\n"}, true,
         "error F1:2: --no-mouse takes no value: '--no-mouse=yes'"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> paths;
        // Files are numbered from 1, so both1.session is the one the expected messages call F1.
        for (size_t i = 0; i < c.files.size(); ++i)
            paths.push_back(written("both" + std::to_string(i + 1) + ".session", c.files[i]));
        // Puts F1 and F2 for the temporary paths, which change with the process. The search starts
        // again after each replacement and ends because "F1" does not contain the path. One digit
        // is added to the letter, so a row can have nine files at most.
        auto named = [&](std::string text) {
            for (size_t i = 0; i < paths.size(); ++i)
                for (size_t at; (at = text.find(paths[i])) != std::string::npos;)
                    text.replace(at, paths[i].size(), std::string("F") + static_cast<char>('1' + i));
            return text;
        };
        const std::string window = named(window_reads(paths, "duo2d"));
        EXPECT_EQ(window.rfind(c.expected, 0), 0u) << c.what << ": " << window;
        // The window's result was checked only as a prefix of the expected text; the two readers
        // are compared whole, so a difference in the tail of a message shows here.
        EXPECT_EQ(named(recorder_reads(paths, c.program_named)), window) << c.what;
        for (const std::string &path : paths)
            std::remove(path.c_str());
    }
}

// Random files of those lines: each read alike, refused or played.
TEST(SessionFileBothReaders, ReadRandomFilesAlike)
{
    // Good lines, bad ones and harmless ones are mixed, so a file often has several faults and
    // both readers must stop at the same one. A program line that is not first is a fault too.
    static const char *const lines[] = {
        "duo2d", "--time 5", "--time 00000000000000000000012", "--time -1", "--time 4294967296", "--polls 3",
        "--polls 0000000000000000005", "--polls", "  --polls   9  ", "--key 2:a", "--key 1:esc --key 1:13",
        "--key 0:a", "--key 3:0000000000000000000000065", "--mouse 3:1:-1", "--mouse 2:-40000:0", "--no-mouse",
        "--no-mouse 5", "duo2d --polls 4", "# a comment", "", "   ", "--polls=6", "--polls=", "--key=4:Return",
        "--no-mouse=1", "--key 1:TAB --key 1:backspace",
    };
    // A fixed seed gives the same numbers on each run, so a failure can be repeated. The file's
    // text is printed with it.
    std::mt19937 random(20);
    const std::string path = temp_file("random.session");
    int played = 0, refused = 0;
    for (int file = 0; file < 400; ++file) {
        std::string text;
        // From none to five lines, so empty files occur as well. About one line in four ends as
        // DOS writes it, which mixes both line ends within a file.
        for (int n = static_cast<int>(random() % 6); n > 0; --n)
            text += std::string(lines[random() % std::size(lines)]) + (random() % 4 ? "\n" : "\r\n");
        std::ofstream(path) << text;
        const std::string window = window_reads(path, "duo2d");
        // Any mention of duo2d counts as naming the program, even in the wrong place. The recorder
        // then gets no program on its command line and has to refuse the file for the same reason
        // as the window.
        EXPECT_EQ(recorder_reads({path}, text.find("duo2d") != std::string::npos), window) << text;
        // The conditional yields one of the two counters itself and not a copy, so the increment
        // lands in the one chosen.
        ++(window.rfind("error ", 0) == 0 ? refused : played);
    }
    std::remove(path.c_str());
    // both ways out are taken often enough for the comparison to mean something
    EXPECT_GT(played, 40);
    // Out of 400 files, more than a tenth must go each way. If new entries in the table make
    // nearly every file fail, or nearly none, these two checks tell.
    EXPECT_GT(refused, 40);
}

} // namespace
