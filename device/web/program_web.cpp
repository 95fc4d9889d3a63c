// SPDX-License-Identifier: MIT
// The web page's program: its runs through device/common's runs (a restart, a step back run
// again unseen, a replayed session paused at its end), the sessions the web page saves and
// opens, the links it makes and opens, and a new run when asked after the end. The web page
// has no command line: what a window reads from @FILE comes here as the text of a file
// opened or dropped on the web page, or as the link in the web page's address.
#include <cstdint>
#include <string>
#include <vector>

#include <emscripten.h>

#include "core/reset.h"
#include "device/common/input_latch.h"
#include "device/common/runs.h"
#include "device/common/session_file.h"
#include "device/common/session_link.h"
#include "device/common/viewer.h"
#include "device/web/web_backend.h"

// A file for the web page to offer as a download, named PROGRAM-NNNN.EXT by the web page.
EM_JS(void, site_save, (const char *bytes, int length, const char *ext),
      { ballsimPage.save(HEAPU8.slice(bytes, bytes + length), UTF8ToString(ext)); });
// The most a session file may hold, for the web page to leave one past it unread.
EM_JS(void, site_session_bound, (double bytes), { ballsimPage.sessionBound(bytes); });
// The session file opened or dropped on the web page: its size, which may be past what the
// web page read of it, then the length of its text and the text.
EM_JS(double, site_opened_size, (), { return ballsimPage.openedSize(); });
EM_JS(int, site_opened_length, (), { return ballsimPage.opened().length; });
EM_JS(void, site_opened, (char *out, int size), { HEAPU8.set(ballsimPage.opened().subarray(0, size), out); });
// A one-line message on the web page, or none for an empty one.
EM_JS(void, site_message, (const char *text), { ballsimPage.message(UTF8ToString(text)); });
// A link made of the run so far, for the web page to compress into its address.
EM_JS(void, site_link, (const uint8_t *bytes, int length, double frame),
      { ballsimPage.link(HEAPU8.slice(bytes, bytes + length), frame); });
// The link the web page was opened with, uncompressed (its length once the web page has it; 0 for
// none, or for one the web page refused), then its bytes.
EM_ASYNC_JS(int, site_opened_link_length, (), { return (await ballsimPage.openedLink()).length; });
EM_JS(void, site_opened_link, (uint8_t *out, int size), { HEAPU8.set(ballsimPage.openedLinkBytes().subarray(0, size), out); });
// The program has ended: the web page's answer, a new run (1) or a session opened (2).
EM_ASYNC_JS(int, site_after_end, (), { return await ballsimPage.afterEnd(); });

namespace {

const char *program_name = "ballsim";

// The file the web page was given, read as the window reads @FILE: a session of this
// program only. False with the web page's one-line message.
bool read_opened(session_file::log *run)
{
    if (site_opened_size() > static_cast<double>(session_file::max_bytes)) {
        site_message(session_file::too_large("the session file").c_str());
        return false;
    }
    std::string text(static_cast<size_t>(site_opened_length()), '\0');
    site_opened(text.data(), static_cast<int>(text.size()));
    arguments::list args;
    std::string error;
    if (session_file::split(std::move(text), "the session file", &args, &error) &&
        session_file::read_run(args.items, program_name, run, &error))
        return true;
    site_message(error.c_str());
    return false;
}

// The run that the web page's address holds, and its frame: false for none, or with the
// page's one-line message for a link refused.
bool read_link(session_file::log *run, int64_t *frame)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(site_opened_link_length()));
    if (bytes.empty())
        return false;
    site_opened_link(bytes.data(), static_cast<int>(bytes.size()));
    std::string error;
    if (session_link::unpack(bytes.data(), bytes.size(), program_name, run, frame, &error))
        return true;
    site_message(error.c_str());
    return false;
}

} // namespace

namespace web_backend {

const char *program() { return program_name; }

void save_session()
{
    std::string text;
    if (!session_file::write_text(input::live().session(program_name), &text)) {
        viewer::note("cannot save the session");
        return;
    }
    site_save(text.data(), static_cast<int>(text.size()), "session");
}

void open_session()
{
    session_file::log run;
    if (!read_opened(&run))
        return;
    site_message("");
    runs::replay(run, 0);
}

void make_link()
{
    session_file::log run = input::live().session(program_name);
    std::vector<uint8_t> bytes = session_link::pack(run, run.polls);
    site_link(bytes.data(), static_cast<int>(bytes.size()), static_cast<double>(run.polls));
}

int program_main(const char *name, int (*entry)())
{
    program_name = name;
    site_session_bound(static_cast<double>(session_file::max_bytes));
    // A link opens at its frame, reached unseen and held there.
    session_file::log opened;
    int64_t frame = 0;
    const session_file::log *replay = read_link(&opened, &frame) ? &opened : nullptr;
    for (;;) {
        runs::go(name, entry, replay, runs::backend{show_visual_page, look_at_events}, frame);
        frame = 0;
        // Ended: a new live run, or the replay of a session opened meanwhile.
        replay = nullptr;
        for (int answer = site_after_end(); !replay; answer = site_after_end()) {
            if (answer == 1)
                break;
            if (read_opened(&opened)) {
                site_message("");
                replay = &opened;
            }
        }
        core::reset();
    }
}

} // namespace web_backend
