// SPDX-License-Identifier: MIT
// The window's keys for the viewer's actions, in one table, as the list of actions
// (device/common/viewer_actions.def) names them. No program uses any of them: a key the
// table names is taken before the program's keyboard sees it, and the character it types
// (Alt and a letter types one) never reaches the program either.
#pragma once

#include <SDL.h>

#include "device/common/viewer.h"

namespace viewer_keys_sdl {

// Which modifiers a key of the table is taken with (Shift never matters).
enum class with {
    ctrl,     // Ctrl, without Alt or the logo key
    plain,    // none of Ctrl, Alt or the logo key
    no_alt,   // without Alt or the logo key, Ctrl or not
    no_ctrl,  // without Ctrl, whatever else
    alt,      // with Alt, whatever else
    alt_only, // with Alt, without Ctrl or the logo key
    any,
    help_up,  // plain, and only while the list of keys is shown
};

struct key {
    SDL_Keycode sym;
    with mods;
    viewer::action what;
};

extern const key table[];
extern const int table_size;

// The action of a press, the list of keys shown or not; false for the program's keys.
bool action_of(const SDL_Keysym &pressed, bool help_shown, viewer::action *out);

} // namespace viewer_keys_sdl
