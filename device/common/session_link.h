// SPDX-License-Identifier: MIT
// A run shared as a link: its session and the frame on view packed into bytes, which the
// web page compresses into its address. The keys and the motion are input::history's packing
// (a key in two bytes, a poll's motion in about four); before them, a mark of the format,
// the program's name and the session's numbers. A link is untrusted input: unpacked, it
// becomes the text of the session file it holds, read by the session files' own checked
// reader, so that a link and a file are refused alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/common/session_file.h"

namespace session_link {

// The bytes of run, to be shown at frame (at most its polls).
std::vector<uint8_t> pack(const session_file::log &run, int64_t frame);

// The run and the frame packed in bytes, for program; false with a one-line *error for
// bytes that are no link (damaged, of another format), a session the window would refuse
// (another program's, numbers out of range) or a frame past the session's end.
bool unpack(const uint8_t *bytes, size_t size, const std::string &program, session_file::log *run, int64_t *frame,
            std::string *error);

} // namespace session_link
