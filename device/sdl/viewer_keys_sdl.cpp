// SPDX-License-Identifier: MIT
#include "device/sdl/viewer_keys_sdl.h"

namespace viewer_keys_sdl {

using viewer::action;

// The first row that matches a press is taken.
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
    {SDLK_r, with::ctrl, action::restart},
    {SDLK_F10, with::ctrl, action::release_mouse},
    {SDLK_m, with::ctrl, action::mute},
    {SDLK_F1, with::plain, action::help},
    {SDLK_F2, with::any, action::lab},
    {SDLK_F11, with::no_ctrl, action::fullscreen},
    {SDLK_RETURN, with::alt, action::fullscreen},
    {SDLK_KP_ENTER, with::alt, action::fullscreen},
};
// The row count follows the initializer, so a row added to the table needs no change here.
const int table_size = static_cast<int>(sizeof table / sizeof table[0]);

namespace {

// Decides whether the modifiers held down satisfy a row's rule. Shift and the lock keys are never
// looked at, so Ctrl+Shift+P still counts as Ctrl+P.
bool taken(with mods, uint16_t mod, bool help_shown)
{
    // Each mask covers the left and the right key, so either side will do.
    bool ctrl = mod & KMOD_CTRL, alt_or_logo = mod & (KMOD_ALT | KMOD_GUI);
    switch (mods) {
    case with::ctrl: return ctrl && !alt_or_logo;
    case with::plain: return !ctrl && !alt_or_logo;
    case with::no_alt: return !alt_or_logo;
    // Alt may be held here: Alt+F11 matches, while Ctrl+F11 is left to its own row.
    case with::no_ctrl: return !ctrl;
    case with::alt: return (mod & KMOD_ALT) != 0;
    case with::any: return true;
    // With the list hidden Esc matches nothing, and action_of returns false for it.
    case with::help_up: return help_shown && !ctrl && !alt_or_logo;
    }
    return false;
}

} // namespace

// Writes *out only when it returns true; on false the caller's value stays as it was.
bool action_of(const SDL_Keysym &pressed, bool help_shown, action *out)
{
    // The same key may have several rows, told apart by modifiers: Ctrl+Alt+F11 fails both F11
    // rows, one for the Alt, the other for the Ctrl.
    for (const key &k : table)
        if (k.sym == pressed.sym && taken(k.mods, pressed.mod, help_shown)) {
            *out = k.what;
            return true;
        }
    return false;
}

} // namespace viewer_keys_sdl
