// SPDX-License-Identifier: MIT
// The reading of session files: @FILE read whole up to max_bytes, and its text split into
// arguments that view it.
#include "device/common/session_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/common/message.h"

namespace session_file {

using arguments::argument;
using arguments::where;

namespace {

enum class read_result { read, unreadable, too_large };

// The whole file, up to max_bytes: a regular file past it is refused by its size, unread;
// anything else is read up to max_bytes + 1 bytes, so that a device or a pipe without end
// is refused too. Unreadable with errno set.
read_result read_bounded(const std::string &path, std::string *text)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return read_result::unreadable;
    struct stat st {};
    const bool known = fstat(fd, &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return read_result::unreadable;
    }
    const bool regular = known && S_ISREG(st.st_mode);
    if (regular && static_cast<uintmax_t>(st.st_size) > max_bytes) {
        close(fd);
        return read_result::too_large;
    }
    // A regular file comes in one read of its size and a byte more, which finds its end;
    // anything else in blocks that double.
    size_t size = 0;
    text->resize(regular ? static_cast<size_t>(st.st_size) + 1 : size_t{1} << 16);
    for (;;) {
        if (size == text->size()) {
            if (size > max_bytes)
                break;
            text->resize(std::min(size * 2, max_bytes + 1));
        }
        ssize_t n = read(fd, text->data() + size, text->size() - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int code = errno;
            close(fd);
            errno = code;
            return read_result::unreadable;
        }
        if (n == 0)
            break;
        size += static_cast<size_t>(n);
    }
    close(fd);
    if (size > max_bytes)
        return read_result::too_large;
    text->resize(size); // what a pipe left of its last block is not copied away
    return read_result::read;
}

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The words of a session file's text, one at a time.
class word_reader {
public:
    explicit word_reader(std::string_view text) : text_(text)
    {
        if (text_.substr(0, byte_order_mark.size()) == byte_order_mark) // as some editors begin UTF-8
            text_.remove_prefix(byte_order_mark.size());
    }

    // The next word and its line, counted from 1; false at the end of the text.
    bool next(std::string_view *word, int *line)
    {
        for (;;) {
            while (start_ < content_.size()) {
                const size_t space = std::min(content_.find(' ', start_), content_.size());
                *word = content_.substr(start_, space - start_);
                start_ = space + 1;
                if (!word->empty()) {
                    *line = line_;
                    return true;
                }
            }
            if (at_ >= text_.size())
                return false;
            const size_t end = std::min(text_.find('\n', at_), text_.size());
            content_ = text_.substr(at_, end - at_);
            at_ = end + 1;
            ++line_;
            if (!content_.empty() && content_.back() == '\r') // a line ended as DOS ends them
                content_.remove_suffix(1);
            start_ = content_.find_first_not_of(' ');
            if (start_ == std::string_view::npos || content_[start_] == '#')
                start_ = content_.size();
        }
    }

private:
    std::string_view text_, content_; // the text after the mark, and the line being read
    size_t at_ = 0, start_ = 0;       // where the next line and the next word begin
    int line_ = 0;
};

// The arguments a word stands for: two for an "--option=value".
size_t arguments_in(std::string_view word)
{
    std::string_view option, value;
    return arguments::split_option(word, &option, &value) ? 2 : 1;
}

// The arguments of a session file's text, counted before they are listed, so that the
// list of a file of millions takes its room once.
size_t arguments_in_text(std::string_view text)
{
    size_t count = 0;
    std::string_view word;
    int line = 0;
    for (word_reader words(text); words.next(&word, &line);)
        count += arguments_in(word);
    return count;
}

// One word, or the two of an "--option=value".
void push_word(argument word, std::vector<argument> *out)
{
    std::string_view option, value;
    if (!arguments::split_option(word.text, &option, &value)) {
        out->push_back(word);
        return;
    }
    argument attached = word;
    attached.text = value;
    attached.first = false;
    attached.attached = true;
    word.text = option;
    out->push_back(word);
    out->push_back(attached);
}

// The arguments of text, appended to out, which holds text and name already.
bool split_held(std::string_view text, const std::string &name, arguments::list *out, std::string *error)
{
    std::vector<argument> &items = out->items;
    const size_t before = items.size();
    std::string_view text_of_word;
    int line = 0;
    for (word_reader words(text); words.next(&text_of_word, &line);) {
        argument word{text_of_word, &name, line};
        if (text_of_word[0] == '@') {
            *error = where(word) + message::quoted(text_of_word) + ": a session file cannot read another";
            return false;
        }
        word.first = items.size() == before;
        push_word(word, &items);
    }
    if (items.size() == before) {
        *error = "session file " + message::quoted(name) + " holds no arguments, only empty lines and comments";
        return false;
    }
    return true;
}

} // namespace

std::string too_large(std::string_view name)
{
    return "session file " + message::quoted(name) + " is over " + std::to_string(max_bytes >> 20) +
           " MiB, the most a session file may hold";
}

bool split(std::string text, std::string_view name, arguments::list *out, std::string *error)
{
    if (text.size() > max_bytes) {
        *error = too_large(name);
        return false;
    }
    const std::string &held = out->hold(std::move(text));
    out->items.reserve(out->items.size() + arguments_in_text(held));
    return split_held(held, out->hold(std::string(name)), out, error);
}

bool expand(int argc, const char *const *argv, arguments::list *out, std::string *error)
{
    // The files first, each read whole and its arguments counted, so that the list takes
    // its room once; then the arguments in the order written.
    struct file_read {
        const std::string *text, *name;
    };
    std::vector<file_read> files;
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '@') {
            count += arguments_in(argv[i]);
            continue;
        }
        const std::string &name = out->hold(argv[i] + 1);
        std::string text;
        switch (read_bounded(name, &text)) {
        case read_result::unreadable:
            *error = "cannot read session file " + message::quoted(name) + ": " + std::strerror(errno);
            return false;
        case read_result::too_large:
            *error = too_large(name);
            return false;
        case read_result::read:
            break;
        }
        files.push_back({&out->hold(std::move(text)), &name});
        count += arguments_in_text(*files.back().text);
    }
    out->items.reserve(out->items.size() + count);
    auto file = files.begin();
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '@')
            push_word({out->hold(argv[i])}, &out->items);
        else if (!split_held(*file->text, *file->name, out, error))
            return false;
        else
            ++file;
    }
    return true;
}

} // namespace session_file
