// SPDX-License-Identifier: MIT
// The web page's tables of a run: the session so far and the three CSV tables that
// ballsim-record writes for it, handed to the web page in pieces while the runs make the
// run again unseen, then offered as four downloads under one number, which the status
// line names.
#include <cstdio>
#include <cstring>
#include <string>

#include <emscripten.h>

#include "device/common/input_latch.h"
#include "device/common/run_tables.h"
#include "device/common/runs.h"
#include "device/common/session_file.h"
#include "device/common/viewer.h"
#include "device/web/web_backend.h"

// A piece of table t (0 lab, 1 impacts, 2 balls) for the web page to keep; t -1 drops
// what it kept.
EM_JS(void, site_table, (int t, const char *text, int length),
      { ballsimPage.table(t, HEAPU8.slice(text, text + length)); });
// The session and the tables kept, offered as PROGRAM-NNNN.session and PROGRAM-NNNN-lab.csv,
// -impacts.csv, -balls.csv; returns NNNN.
EM_JS(int, site_save_data, (const char *session, int length),
      { return ballsimPage.saveData(HEAPU8.slice(session, session + length)); });

namespace {

constexpr int piece = 16384; // bytes of a table handed over at a time

struct pending {
    char text[piece];
    int length = 0;
};

pending tables[3];
bool taking = false;
std::string session;

void hand_over(int t)
{
    if (tables[t].length > 0)
        site_table(t, tables[t].text, tables[t].length);
    tables[t].length = 0;
}

void write(run_tables::table which, const char *text, int length)
{
    const int t = static_cast<int>(which);
    if (tables[t].length + length > piece)
        hand_over(t);
    if (length > piece) {
        site_table(t, text, length);
        return;
    }
    std::memcpy(tables[t].text + tables[t].length, text, static_cast<size_t>(length));
    tables[t].length += length;
}

void done(bool whole)
{
    taking = false;
    if (!whole) {
        site_table(-1, nullptr, 0);
        for (pending &p : tables)
            p.length = 0;
        viewer::note("the tables were not saved: another run began first");
        return;
    }
    for (int t = 0; t < 3; ++t)
        hand_over(t);
    const int number = site_save_data(session.data(), static_cast<int>(session.size()));
    char stem[64];
    std::snprintf(stem, sizeof stem, "%s-%04d", web_backend::program(), number);
    viewer::note(std::string("saved ") + stem + " tables and session");
}

} // namespace

namespace web_backend {

void save_data()
{
    if (taking) {
        viewer::note("the tables are being taken");
        return;
    }
    session.clear();
    if (!session_file::write_text(input::live().session(program()), &session)) {
        viewer::note("cannot save the tables");
        return;
    }
    site_table(-1, nullptr, 0);
    taking = runs::take_tables(write, done);
    if (!taking)
        viewer::note("the tables wait until the run is on view");
}

} // namespace web_backend
