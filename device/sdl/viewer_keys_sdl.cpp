// SPDX-License-Identifier: MIT
// Which key presses are the viewer's. No program uses any of them; fullscreen (F11 alone,
// Alt+Enter) is the window's and stays out.
#include "device/sdl/viewer_sdl.h"

namespace viewer_sdl {

action action_of(const SDL_Keysym &key)
{
    bool ctrl = key.mod & KMOD_CTRL;
    if (key.mod & (KMOD_ALT | KMOD_GUI))
        return action::none;
    if (key.sym == SDLK_PAUSE)
        return action::pause;
    if (!ctrl)
        return key.sym == SDLK_F1 ? action::help : action::none;
    switch (key.sym) {
    case SDLK_p: return action::pause;
    case SDLK_RIGHT: return action::step;
    case SDLK_F11: return action::slower;
    case SDLK_F12: return action::faster;
    case SDLK_0:
    case SDLK_KP_0: return action::normal;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS: return action::zoom_in;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return action::zoom_out;
    case SDLK_F5: return action::screenshot;
    case SDLK_F7: return action::record;
    case SDLK_F10: return action::release_mouse;
    default: return action::none;
    }
}

} // namespace viewer_sdl
