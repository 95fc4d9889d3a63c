// SPDX-License-Identifier: MIT
// The recorder's command line: options, session files in place of @FILE, --help, --version.
#include "core/version.h"
#include "device/common/arguments.h"
#include "device/common/images.h"
#include "device/common/message.h"
#include "device/record/programs.h"
#include "device/record/recorder.h"

namespace record {

namespace {

using arguments::argument;
using message::quoted;

// "one of" the programs, for the messages that name them.
std::string program_list() { return "one of " + program_names(" "); }

// Reads into a local event and appends it only when it is good, so a bad --key leaves the list as
// it was. Each --key adds one more event, in the order given, where most other options replace
// their earlier value.
bool parse_key(const std::string &arg, options *out, std::string *error)
{
    key_event k{};
    if (!session_file::parse_key(arg, &k, error))
        return false;
    out->keys.push_back(k);
    return true;
}

// The same for the mouse: every --mouse adds a movement, and a bad one adds nothing.
bool parse_mouse(const std::string &arg, options *out, std::string *error)
{
    mouse_event m{};
    if (!session_file::parse_mouse(arg, &m, error))
        return false;
    out->mouse.push_back(m);
    return true;
}

bool parse_number(const std::string &option, const std::string &text, options *out, std::string *error)
{
    // The range depends on the option: --every starts at 1, since keeping every 0th image means
    // nothing, the others at 0. --time ends at 4294967295, the largest number its uint32_t holds,
    // which is what lets the cast below keep the value whole; --polls and --every end at the
    // session files' own limit.
    long long low = option == "--every" ? 1 : 0;
    long long high = option == "--time" ? 4294967295LL : session_file::poll_max;
    long long n = 0;
    if (!session_file::parse_number(option, text, low, high, &n, error))
        return false;
    if (option == "--time") {
        out->time = static_cast<uint32_t>(n);
    } else if (option == "--polls") {
        out->polls = static_cast<int64_t>(n);
        // Tells a --polls that was given from the default, even where both are the same number.
        out->polls_given = true;
    } else {
        out->every = static_cast<int64_t>(n);
    }
    return true;
}

// The options that take a value, with what the value is called when it is missing.
struct valued {
    // The option with its dashes, as it is compared with the argument.
    const char *option;
    // The words that end the message "--key needs P:CODE".
    const char *value;
};
// Being in this table is what makes parse_arguments take the next argument as the value. An option
// added here also needs its branch in parse_option, or it is refused there as unknown, and its
// place in the suggestions and the help, which are lists of their own.
constexpr valued with_value[] = {
    {"--key", "P:CODE"},         {"--mouse", "P:DX:DY"},      {"--time", "a number"},
    {"--polls", "a number"},     {"--every", "a number"},     {"--trace", "a file name"},
    {"--png", "a file name"},    {"--gif", "a file name"},    {"--lab", "a file name"},
    {"--balls", "a file name"},  {"--impacts", "a file name"},
};

// The table's entry for option, or null for one without a value. Null does not mean that the
// option exists: an unknown one comes back null too and is refused later by parse_option.
const valued *takes_value(std::string_view option)
{
    for (const valued &v : with_value)
        if (option == v.option)
            return &v;
    return nullptr;
}

// One option and its value, if it takes one; false with *error on a bad one.
bool parse_option(const std::string &option, const std::string &v, options *out, std::string *error)
{
    // v is empty for an option that takes no value; a missing value was already refused by
    // parse_arguments. The messages set from here on do not say where the argument stood, since
    // the caller puts that before them.
    if (option == "--key")
        return parse_key(v, out, error);
    if (option == "--mouse")
        return parse_mouse(v, out, error);
    if (option == "--time" || option == "--polls" || option == "--every")
        return parse_number(option, v, out, error);
    if (option == "--png" || option == "--gif") {
        // Asked while the command line is read, so that a build without the image libraries
        // refuses before the program has run, not when its picture is due.
        if (!images::available()) {
            *error = option + " is not in this build: it was made without the image libraries";
            return false;
        }
        (option == "--png" ? out->png_file : out->gif_file) = v;
        return true;
    }
    // The name is only kept here, no file is opened. A second --trace replaces the first, which is
    // how an option after @FILE overrides the one in the file.
    if (option == "--trace" || option == "--lab") {
        (option == "--trace" ? out->trace_file : out->lab_file) = v;
        return true;
    }
    if (option == "--balls" || option == "--impacts") {
        (option == "--balls" ? out->balls_file : out->impacts_file) = v;
        return true;
    }
    // The options without a value, and whatever matched nothing above. --help and --version only
    // change what is asked for; the loop in parse_arguments sees that and stops.
    if (option == "--no-mouse")
        out->no_mouse = true;
    else if (option == "--no-graphics")
        out->no_graphics = true;
    else if (option == "--help" || option == "-h")
        out->what = request::help;
    else if (option == "--version")
        out->what = request::version;
    else {
        *error = "unknown option " + quoted(option) +
                 message::did_you_mean(option, {"--key", "--mouse", "--time", "--no-mouse", "--no-graphics", "--polls",
                                                "--trace", "--png", "--gif", "--every", "--lab", "--balls",
                                                "--impacts", "--help", "--version"});
        return false;
    }
    return true;
}

// Goes through the arguments once, session files already expanded, then checks what can be judged
// only when all are known: --every against --gif, and the program. On false, *out may hold the
// options read before the bad one.
bool parse_arguments(const std::vector<argument> &args, options *out, std::string *error)
{
    // Both point into args, which stays unchanged here, so that the later messages can still say
    // where the argument stood.
    const argument *program = nullptr, *every = nullptr;
    // Ends at the first --help or --version, so duo2d --help --bogus prints the help, while
    // --bogus --help is an error because the bad option comes first.
    for (size_t i = 0; i < args.size() && out->what == request::run; ++i) {
        const argument &a = args[i];
        const std::string option(a.text);
        std::string v;
        // An argument that does not begin with a dash is the program's name, and so is a lone "-"
        // or an empty one, which are too short to be options. Values never get here, since their
        // option has already taken them.
        if (a.text.size() < 2 || a.text[0] != '-') {
            if (!arguments::program_in_place(a, error))
                return false;
            if (program) {
                *error = arguments::where(a) + "one program only: " + quoted(program->text) + " and " + quoted(a.text);
                return false;
            }
            program = &a;
            continue;
        }
        const valued *needs = takes_value(a.text);
        if (needs) {
            if (!arguments::has_value(args, i)) {
                *error = arguments::where(a) + option + " needs " + needs->value;
                return false;
            }
            // Steps over the value, so that the loop does not take it for a program or an option:
            // in --key 5:27 the 5:27 is used up here. a still refers to the option itself, which
            // is the place the messages below give.
            v = args[++i].text;
        }
        if (!parse_option(option, v, out, error)) {
            *error = arguments::where(a) + *error;
            return false;
        }
        // Asked after parse_option, so an unknown option is reported as unknown before anything is
        // said of its value. --help and --version pass this check too, before the loop ends.
        if (!needs && !arguments::no_value(args, i, error))
            return false;
        if (a.text == "--every")
            every = &a;
    }
    // Help and version need no program, and the checks below would refuse a plain --help for
    // naming none.
    if (out->what != request::run)
        return true;
    // Checked only after the loop, because --gif may come after --every, as in --every 2 --gif
    // run.gif.
    if (every && out->gif_file.empty()) {
        *error = arguments::where(*every) + "--every needs --gif";
        return false;
    }
    // Two messages for the same lack: if an argument came from a session file, the first such is
    // pointed at, since the file could have named the program; otherwise the usage line is given.
    if (!program) {
        // A session file that names no program plays one named on the command line.
        for (const argument &a : args)
            if (a.file) {
                *error = arguments::where(a) + "no program before " + quoted(a.text) +
                         ": the file's first argument or the command line names " + program_list();
                return false;
            }
        *error = std::string("usage: ballsim-record PROGRAM [OPTIONS], PROGRAM ") + program_list() +
                 "; ballsim-record --help tells more";
        return false;
    }
    out->program = program->text;
    if (!find_program(out->program)) {
        // The names are gathered only once the lookup has failed. When none of them is near enough
        // for a suggestion, the message lists all the programs instead.
        std::vector<std::string_view> names;
        for (const record::program &p : programs())
            names.push_back(p.name);
        const std::string near = message::did_you_mean(out->program, names);
        *error = arguments::where(*program) + "unknown program " + quoted(out->program) +
                 (near.empty() ? ": " + program_list() : near);
        return false;
    }
    return true;
}

} // namespace

// Starts from fresh options, so nothing of an earlier parse stays in *out. Then the session files
// are expanded into args and the whole list is parsed; false comes with *error set by the step
// that failed.
bool parse(int argc, char **argv, options *out, std::string *error)
{
    *out = options{};
    // Takes the message when the caller passes no error, so that the functions below can write
    // *error without asking for null.
    std::string unused;
    if (!error)
        error = &unused;
    // The names are taken from argv itself, without their @, before expand puts the files'
    // arguments in their place. An empty argument is no trouble: its first character is the
    // terminator.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '@')
            out->sessions_read.emplace_back(argv[i] + 1);
    // Lives until parse_arguments has returned, which covers the pointers that function keeps into
    // its items.
    arguments::list args;
    // The arguments are parsed only if every session file could be expanded, so a file's error is
    // not overwritten by a later one.
    return session_file::expand(argc, argv, &args, error) && parse_arguments(args.items, out, error);
}

// Joined by the compiler from adjacent literals, so BALLSIM_VERSION has to be a string literal,
// not a number or a variable.
const char *version_text() { return "ballsim-record " BALLSIM_VERSION "\n"; }

const char *help_text()
{
    // Built at the first call and kept for the rest of the program, so the pointer returned stays
    // good and the caller frees nothing. It is composed at run time because the programs' names
    // and the size limit come from the code that uses them. The limit is shifted from bytes to
    // whole MiB: 1048576 >> 20 is 1, and a part of a MiB would be dropped.
    static const std::string text =
        std::string("Usage: ballsim-record PROGRAM [OPTIONS]\n"
           "  or:  ballsim-record @FILE [OPTIONS]\n"
           "Run one of the ballsim programs without a window, on a virtual screen,\n"
           "keyboard, mouse, clock and speaker, with scripted input, and write what it\n"
           "did: a trace of every device call, a PNG of the screen, an animated GIF, the\n"
           "kinetic energy and momentum of every frame, each ball and each impact.\n"
           "\n"
           "PROGRAM is one of ") + program_names(", ") + ".\n"
           "\n"
           "A frame is a program's round up to its next look at the keyboard (a kbhit\n"
           "line of the trace): frame P ends at its P-th look, P from 1, and a window's\n"
           "title at frame N has had N looks answered. The picture is what the screen\n"
           "shows: of the two pages a program can draw on, the one on view.\n"
           "\n"
           "Options:\n"
           "  --key P:CODE     key CODE (0 to 255; esc or escape, enter or return, space,\n"
           "                   tab, backspace in any case; or a letter, which gives its\n"
           "                   own code) is pressed as frame P begins, so that the look\n"
           "                   ending it finds the key waiting; repeatable\n"
           "  --mouse P:DX:DY  the mouse moves by DX and DY as frame P begins; repeatable\n"
           "  --time T         what the calendar clock reads (default 0): the program's\n"
           "                   random scene is seeded with the low 16 bits of T\n"
           "  --no-mouse       no mouse driver\n"
           "  --no-graphics    the screen cannot be opened: the program ends at its first\n"
           "                   drawing call with the error message and status 255\n"
           "  --polls N        end at the look that ends frame N+1, before it is answered,\n"
           "                   with status 0 (default 100000)\n"
           "  --trace FILE     write the trace of device calls to FILE (- is standard\n"
           "                   output)\n"
           "  --png FILE       write the picture at the end as an indexed PNG\n"
           "  --gif FILE       write an animated GIF of the picture, one image a frame,\n"
           "                   at the window's pace: a frame lasts 1/60 s, or the\n"
           "                   program's pauses in it (its delays) where they are\n"
           "                   longer, and an image is shown until its frames end, in\n"
           "                   hundredths of a second, 2/100 s at the least; without\n"
           "                   --polls, the number of images and how long they play are\n"
           "                   said on standard error at the end\n"
           "  --every K        with --gif: keep every K-th image only (default 1), each\n"
           "                   shown for the K frames it stands for\n"
           "  --lab FILE       write the kinetic energy, the momentum and the impacts since\n"
           "                   the row before as a CSV, one row per answered frame under\n"
           "                   the header frame,balls,kinetic,px,py,pz,momentum,impacts\n"
           "                   (- is standard output)\n"
           "  --balls FILE     write every watched ball as a CSV, one row per ball per\n"
           "                   answered frame under the header\n"
           "                   frame,ball,m,r,x,y,z,vx,vy,vz: the frame as in --lab, the\n"
           "                   ball's index from 0, its mass, radius, position and\n"
           "                   velocity in the program's units (lengths, lengths per\n"
           "                   frame; z and vz are 0 in the plane) (- is standard output)\n"
           "  --impacts FILE   write every impact of two balls as a CSV row under the\n"
           "                   header frame,a,b,vax,vay,vaz,vbx,vby,vbz,uax,uay,uaz,ubx,\n"
           "                   uby,ubz: the frame of the --lab row that counts it, the\n"
           "                   two balls' indexes as in --balls (-1 for a ball not\n"
           "                   watched), their velocities before (v) and after (u) the\n"
           "                   impact (- is standard output)\n"
           "  -h, --help       print this help and exit\n"
           "  --version        print the version and exit\n"
           "\n"
           "An option that takes a value may also be written --option=value, as in\n"
           "--polls=500 or --gif=run.gif.\n"
           "\n"
           "Standard output, devices and pipes are written directly, also by a path\n"
           "(/dev/stdout, /dev/fd/N, a FIFO). An output file is written under a temporary\n"
           "name in its folder and takes its own only when the run has ended well, so a\n"
           "failed or interrupted run leaves what was there; the files of a run take their\n"
           "names together, or none does. Two outputs that are one file, or both standard\n"
           "output, an output that is the session file read and one in an append-only\n"
           "folder are refused before the run.\n"
           "A SIGKILL, which nothing can catch, a crash or a power loss can leave hidden\n"
           "files named .NAME.XXXXXXXX beside an output NAME: its temporary, where the\n"
           "file system has no unnamed temporary files (FAT, for one), and on any file\n"
           "system when it comes while the outputs take their names, an instant in which\n"
           "it can also leave some of them new, others old.\n"
           "\n"
           "Trace format:\n"
           "  One line per device call, in the order made, fields separated by one space,\n"
           "  integers in decimal: initgraph D M PATH, closegraph, setcolor C,\n"
           "  circle X Y R, line X1 Y1 X2 Y2, cleardevice, setactivepage P,\n"
           "  setvisualpage P (the page put on view), kbhit R (a look at the keyboard, R 1\n"
           "  when a key waits), getch K, delay MS, sound HZ, nosound, randomize S (the\n"
           "  seed passed on), int33 N AX BX CX DX (a mouse function and the registers as\n"
           "  they came back, as signed 16-bit numbers).\n"
           "\n"
           "Session files:\n"
           "  @FILE reads the arguments of FILE in place of @FILE, then the options after\n"
           "  it, so ballsim-record @run.session --gif run.gif makes a GIF of that run.\n"
           "  FILE holds an option and its value a line; its first argument may be the\n"
           "  program, and one that names none plays the program of the command line:\n"
           "  ballsim-record duo2d @keys.session. Empty lines and lines beginning with #\n"
           "  are skipped, the others are split at spaces, with no quoting (a carriage\n"
           "  return ending a line is dropped, and a UTF-8 byte-order mark at the start),\n"
           "  and a session file cannot read another nor be larger than " +
        std::to_string(session_file::max_bytes >> 20) + " MiB.\n"
           "  Of an option that takes one value, the last given stands:\n"
           "  @run.session --polls 500 stops that run at 500. A window program writes\n"
           "  such files of its runs.\n"
           "\n"
           "Exit status:\n"
           "  0 when the program ended or the frame limit of --polls was reached, 255 when\n"
           "  the screen could not be opened, 2 for a bad option or an output that was not\n"
           "  written. A run with no output option writes nothing and says so on standard\n"
           "  error.\n";
    return text.c_str();
}

} // namespace record
