// SPDX-License-Identifier: MIT
#include "device/common/saving/data_files.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <dirent.h>

#include "device/common/run_tables.h"
#include "device/common/runs.h"
#include "device/common/saving/safe_output.h"
#include "device/common/viewer.h"

namespace data_files {

namespace {

// The session, then the tables in the order of run_tables::table.
constexpr const char *kinds[] = {".session", "-lab.csv", "-impacts.csv", "-balls.csv"};

// The four files of the save going on; none while there is none.
struct saving {
    // Doubles as the busy flag: save() sets it and refuses a second save until done() or a failure
    // empties it.
    std::string stem;
    std::array<std::unique_ptr<output::file>, 4> files; // in the order of kinds
};

// Kept at file scope because write() and done() are handed over as plain function pointers, which
// carry no state.
saving now;

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path comes back.
std::string base(const std::string &path) { return path.substr(path.rfind('/') + 1); }

// The tables' files in the order of run_tables::table, after the session.
void write(run_tables::table t, const char *text, int length)
{
    output::file *f = now.files[1 + static_cast<size_t>(t)].get();
    // A short write is not reported here; it stays in the stream's error flag, which flush() tests
    // when the set is committed.
    std::fwrite(text, 1, static_cast<size_t>(length), f->stream());
}

void done(bool whole)
{
    std::array<output::file *, 4> set{};
    for (size_t i = 0; i < set.size(); ++i)
        set[i] = now.files[i].get();
    std::string error;
    if (!whole)
        viewer::note("the tables were not saved: another run began first");
    else if (output::commit_all(set, &error))
        viewer::note("saved " + base(now.stem) + " tables and session");
    else
        viewer::note(error);
    // Destroying the files discards whatever was not committed, so a broken run leaves no
    // temporaries behind.
    now = saving{};
}

} // namespace

// Numbers follow the highest one found and gaps are not filled: with P-0003.session and
// P-0007-lab.csv in the folder, program P gets P-0008.
std::string next_free_stem(const std::string &folder, const std::string &program)
{
    long highest = 0;
    const std::string prefix = program + "-";
    if (DIR *d = opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.compare(0, prefix.size(), prefix) != 0)
                continue;
            // The index of the first character after the number. Names with no number or nothing
            // after it are passed over, and so are those of more than nine digits, which keeps
            // highest + 1 within a 32-bit long.
            const size_t digits = name.find_first_not_of("0123456789", prefix.size());
            if (digits == std::string::npos || digits == prefix.size() || digits - prefix.size() > 9)
                continue;
            const std::string rest = name.substr(digits);
            if (std::none_of(std::begin(kinds), std::end(kinds), [&](const char *k) { return rest == k; }))
                continue;
            highest = std::max(highest, std::strtol(name.c_str() + prefix.size(), nullptr, 10));
        }
        closedir(d);
    }
    char number[24];
    std::snprintf(number, sizeof number, "%04ld", highest + 1);
    return (folder.empty() ? "" : folder + "/") + prefix + number;
}

void save(const std::string &folder, const session_file::log &run)
{
    if (!now.stem.empty()) {
        viewer::note("the tables are being taken");
        return;
    }
    now.stem = next_free_stem(folder, run.program);
    const char *labels[] = {"session", "lab table", "impacts table", "balls table"};
    // The number was free only when the folder was scanned. With new_file the commit links instead
    // of renaming, so a name taken meanwhile makes it fail rather than overwrite.
    for (size_t i = 0; i < now.files.size(); ++i)
        now.files[i] = std::make_unique<output::file>(labels[i], now.stem + kinds[i], output::placing::new_file);
    std::array<output::file *, 4> set{};
    for (size_t i = 0; i < set.size(); ++i)
        set[i] = now.files[i].get();
    std::string error;
    bool ok = output::open_all(set, &error);
    if (ok && !session_file::write(set[0]->stream(), run))
        ok = set[0]->failed(&error);
    // Last, because once this returns true the files belong to the callbacks and must stay in now
    // until done(). On false done() is not called, so the cleanup falls to the branch below.
    if (ok && !runs::take_tables(write, done)) {
        ok = false;
        error = "the tables wait until the run is on view";
    }
    if (!ok) {
        viewer::note(error);
        now = saving{};
    }
}

} // namespace data_files
