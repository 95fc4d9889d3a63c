// SPDX-License-Identifier: MIT
#include "device/common/session_file.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/version.h"
#include "device/common/message.h"

namespace session_file {

namespace {

// The whole file; false with errno set where it cannot be read.
bool read_all(const std::string &path, std::string *text)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return false;
    }
    char chunk[4096];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            int code = errno;
            close(fd);
            errno = code;
            return n == 0;
        }
        text->append(chunk, static_cast<size_t>(n));
    }
}

bool read_file(const std::string &path, std::vector<argument> *out, std::string *error)
{
    std::string text;
    if (!read_all(path, &text)) {
        *error = "cannot read session file " + message::quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    int line = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string_view content(text.data() + at, end - at);
        at = end + 1;
        ++line;
        size_t first = content.find_first_not_of(' ');
        if (first == std::string_view::npos || content[first] == '#')
            continue;
        for (size_t start = first; start < content.size();) {
            size_t space = std::min(content.find(' ', start), content.size());
            argument word{std::string(content.substr(start, space - start)), path, line};
            start = space + 1;
            if (word.text.empty())
                continue;
            if (word.text[0] == '@') {
                *error = where(word) + message::quoted(word.text) + ": a session file cannot read another";
                return false;
            }
            out->push_back(std::move(word));
        }
    }
    return true;
}

} // namespace

std::string where(const argument &a)
{
    return a.file.empty() ? std::string() : message::escaped(a.file) + ":" + std::to_string(a.line) + ": ";
}

bool same_line(const argument &a, const argument &b) { return a.file == b.file && a.line == b.line; }

bool expand(int argc, const char *const *argv, std::vector<argument> *out, std::string *error)
{
    out->clear();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.empty() || arg[0] != '@')
            out->push_back({arg});
        else if (!read_file(arg.substr(1), out, error))
            return false;
    }
    return true;
}

bool write(std::FILE *out, const log &run)
{
    std::fprintf(out, "# ballsim %s session\n%s\n--time %" PRIu32 "\n", BALLSIM_VERSION, run.program.c_str(), run.time);
    if (run.no_mouse)
        std::fputs("--no-mouse\n", out);
    // Both lists are in poll order already; merged, a poll's keys come before its motion.
    size_t k = 0, m = 0;
    while (k < run.keys.size() || m < run.motion.size()) {
        if (m == run.motion.size() || (k < run.keys.size() && run.keys[k].poll <= run.motion[m].poll)) {
            std::fprintf(out, "--key %" PRId64 ":%d\n", run.keys[k].poll, run.keys[k].code);
            ++k;
        } else {
            std::fprintf(out, "--mouse %" PRId64 ":%d:%d\n", run.motion[m].poll, run.motion[m].dx, run.motion[m].dy);
            ++m;
        }
    }
    std::fprintf(out, "--polls %" PRId64 "\n", run.polls);
    return !std::ferror(out);
}

} // namespace session_file
