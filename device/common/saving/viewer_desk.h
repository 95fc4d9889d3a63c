// SPDX-License-Identifier: MIT
// The viewer's files and runs as the window has them: the screen as a PNG, the GIF
// recording of what is shown, the session saved (all in save_folder.h's folder), a restart
// and a step back through device/common's runs, as hooks for viewer::backend.
#pragma once

#include <cstdint>

#include "device/common/viewer.h"

namespace viewer_desk {

// The screen opened: the program's name for the files, the size of its pages, and where
// the page on view is read from. The result holds every hook of this file.
viewer::backend hooks(const char *program, int width, int height, const uint8_t *(*page_on_view)());

// A refresh put the page on view: the recording takes it.
void shown(const uint8_t *pixels);
// The screen closes: a recording still running is finished, or one line on standard
// error says why it could not be.
void finish();

} // namespace viewer_desk
