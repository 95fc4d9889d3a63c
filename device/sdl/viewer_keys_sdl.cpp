// SPDX-License-Identifier: MIT
#include "device/sdl/viewer_keys_sdl.h"

namespace viewer_keys_sdl {

using viewer::action;

// The first row that matches a press is taken. Each row is a key that
// device/common/viewer_actions.def names for the window, or the same key on the keypad or
// with Shift (Ctrl and + is Ctrl and =); tests/test_viewer_actions.cpp holds them to it.
const key table[] = {
    {SDLK_ESCAPE, with::help_up, action::help}, // Esc hides the list, and only that
    {SDLK_PAUSE, with::no_alt, action::pause},
    {SDLK_p, with::ctrl, action::pause},
    {SDLK_RIGHT, with::ctrl, action::step},
    {SDLK_LEFT, with::ctrl, action::step_back},
    {SDLK_i, with::ctrl, action::next_impact},
    {SDLK_F11, with::ctrl, action::slower},
    {SDLK_F12, with::ctrl, action::faster},
    {SDLK_0, with::ctrl, action::normal},
    {SDLK_KP_0, with::ctrl, action::normal},
    {SDLK_EQUALS, with::ctrl, action::zoom_in},
    {SDLK_PLUS, with::ctrl, action::zoom_in},
    {SDLK_KP_PLUS, with::ctrl, action::zoom_in},
    {SDLK_MINUS, with::ctrl, action::zoom_out},
    {SDLK_KP_MINUS, with::ctrl, action::zoom_out},
    {SDLK_F5, with::ctrl, action::picture},
    {SDLK_F7, with::ctrl, action::recording},
    {SDLK_F6, with::ctrl, action::save_session},
    {SDLK_d, with::ctrl, action::data},
    {SDLK_r, with::ctrl, action::restart},
    {SDLK_F10, with::ctrl, action::release_mouse},
    {SDLK_m, with::ctrl, action::mute},
    {SDLK_j, with::ctrl, action::timeline},
    {SDLK_e, with::ctrl, action::arrows},
    {SDLK_F1, with::plain, action::help},
    {SDLK_F2, with::any, action::lab},
    {SDLK_F11, with::no_ctrl, action::fullscreen},
    {SDLK_RETURN, with::alt, action::fullscreen},
    {SDLK_KP_ENTER, with::alt, action::fullscreen},
    // Alt and a letter, the web page's keys too: the second key of every action.
    {SDLK_p, with::alt_only, action::pause},
    {SDLK_n, with::alt_only, action::step},
    {SDLK_b, with::alt_only, action::step_back},
    {SDLK_i, with::alt_only, action::next_impact},
    {SDLK_h, with::alt_only, action::slower},
    {SDLK_t, with::alt_only, action::faster},
    {SDLK_x, with::alt_only, action::normal},
    {SDLK_z, with::alt_only, action::zoom_in},
    {SDLK_o, with::alt_only, action::zoom_out},
    {SDLK_s, with::alt_only, action::picture},
    {SDLK_g, with::alt_only, action::recording},
    {SDLK_v, with::alt_only, action::save_session},
    {SDLK_a, with::alt_only, action::data},
    {SDLK_r, with::alt_only, action::restart},
    {SDLK_k, with::alt_only, action::help},
    {SDLK_l, with::alt_only, action::lab},
    {SDLK_u, with::alt_only, action::fullscreen},
    {SDLK_c, with::alt_only, action::release_mouse},
    {SDLK_m, with::alt_only, action::mute},
    {SDLK_j, with::alt_only, action::timeline},
    {SDLK_w, with::alt_only, action::arrows},
};
// The header declares the table without a bound, so code that includes it can't take its size; the
// count is worked out here, where the rows are visible, and follows them as they are added or
// removed.
const int table_size = static_cast<int>(sizeof table / sizeof table[0]);

namespace {

// Tests the modifiers alone; the caller has already matched the key. Shift and the lock keys are
// in no mask here, so they neither help nor hinder a match.
bool taken(with mods, uint16_t mod, bool help_shown)
{
    // Either side's key sets the flag, as each mask covers left and right. Ctrl+Shift with = gives
    // ctrl true and alt_or_logo false, so the with::ctrl row for zooming in still matches.
    bool ctrl = mod & KMOD_CTRL, alt_or_logo = mod & (KMOD_ALT | KMOD_GUI);
    switch (mods) {
    case with::ctrl: return ctrl && !alt_or_logo;
    case with::plain: return !ctrl && !alt_or_logo;
    case with::no_alt: return !alt_or_logo;
    // Alt or the logo key may be down too: Alt+F11 is still fullscreen, while Ctrl+F11 falls to
    // the row for slower.
    case with::no_ctrl: return !ctrl;
    case with::alt: return (mod & KMOD_ALT) != 0;
    // Ctrl+Alt+P fails here and under with::ctrl alike, so it is no action and stays the
    // program's.
    case with::alt_only: return (mod & KMOD_ALT) && !ctrl && !(mod & KMOD_GUI);
    case with::any: return true;
    // With the list hidden this fails, and as Esc has no other row, the press goes on to the
    // program.
    case with::help_up: return help_shown && !ctrl && !alt_or_logo;
    }
    // Reached only by a value outside the enum, since each enumerator returns above; such a row
    // never matches.
    return false;
}

} // namespace

// *out is written only on a match, so a caller must check the result before reading it.
bool action_of(const SDL_Keysym &pressed, bool help_shown, action *out)
{
    // A row whose key matches but whose modifiers don't is passed over, so one key can serve
    // several actions: plain F11 skips the Ctrl row and reaches fullscreen.
    for (const key &k : table)
        if (k.sym == pressed.sym && taken(k.mods, pressed.mod, help_shown)) {
            *out = k.what;
            return true;
        }
    return false;
}

} // namespace viewer_keys_sdl
