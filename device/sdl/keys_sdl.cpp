// SPDX-License-Identifier: MIT
// The keyboard: SDL's keys by the names device/common gives them, and the text they type,
// into the live keys and the input latch, which hand them to the PC's buffer of 16 codes at
// the program's polls, with a typematic, independent of the desktop's, that gives a held key
// one new code per poll that finds none of its codes left. The viewer's and the sessions'
// keys are taken before any of this.
#include "core/platform.h"

#include "device/common/input_latch.h"
#include "device/common/key_names.h"
#include "device/common/key_wait.h"
#include "device/common/live_keys.h"
#include "device/sdl/arrows_overlay.h"
#include "device/sdl/lab_overlay.h"
#include "device/sdl/timeline_overlay.h"
#include "device/sdl/sdl_backend.h"

namespace {

constexpr double wait_slice = 0.004; // sleep between pumps while waiting for a key

using key_names::key_name;

struct named_key {
    SDL_Keycode sym;
    key_name name;
};

// SDL's names of the keys that give codes of their own. F2 and F11 belong to the window;
// the keypad's digits give theirs with Num Lock off.
constexpr named_key names[] = {
    {SDLK_ESCAPE, key_name::escape}, {SDLK_RETURN, key_name::enter}, {SDLK_KP_ENTER, key_name::enter},
    {SDLK_BACKSPACE, key_name::backspace}, {SDLK_TAB, key_name::tab},
    {SDLK_UP, key_name::up}, {SDLK_DOWN, key_name::down}, {SDLK_LEFT, key_name::left}, {SDLK_RIGHT, key_name::right},
    {SDLK_HOME, key_name::home}, {SDLK_END, key_name::end},
    {SDLK_PAGEUP, key_name::page_up}, {SDLK_PAGEDOWN, key_name::page_down},
    {SDLK_INSERT, key_name::insert}, {SDLK_DELETE, key_name::del},
    {SDLK_F1, key_name::f1}, {SDLK_F3, key_name::f3}, {SDLK_F4, key_name::f4}, {SDLK_F5, key_name::f5},
    {SDLK_F6, key_name::f6}, {SDLK_F7, key_name::f7}, {SDLK_F8, key_name::f8}, {SDLK_F9, key_name::f9},
    {SDLK_F10, key_name::f10}, {SDLK_F12, key_name::f12},
    {SDLK_KP_0, key_name::keypad_0}, {SDLK_KP_1, key_name::keypad_1}, {SDLK_KP_2, key_name::keypad_2},
    {SDLK_KP_3, key_name::keypad_3}, {SDLK_KP_4, key_name::keypad_4}, {SDLK_KP_6, key_name::keypad_6},
    {SDLK_KP_7, key_name::keypad_7}, {SDLK_KP_8, key_name::keypad_8}, {SDLK_KP_9, key_name::keypad_9},
    {SDLK_KP_PERIOD, key_name::keypad_period},
};

bool is_modifier(SDL_Scancode key)
{
    return (key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI) || key == SDL_SCANCODE_CAPSLOCK ||
           key == SDL_SCANCODE_NUMLOCKCLEAR || key == SDL_SCANCODE_SCROLLLOCK || key == SDL_SCANCODE_MODE;
}

key_names::key key_of(const SDL_Keysym &sym)
{
    key_names::key k;
    k.ctrl = (sym.mod & KMOD_CTRL) != 0;
    k.num_lock = (sym.mod & KMOD_NUM) != 0;
    if (is_modifier(sym.scancode)) {
        k.name = key_name::modifier;
        return k;
    }
    for (const named_key &n : names)
        if (n.sym == sym.sym)
            k.name = n.name;
    if (sym.sym >= SDLK_a && sym.sym <= SDLK_z)
        k.letter = static_cast<char>('a' + (sym.sym - SDLK_a));
    return k;
}

} // namespace

namespace sdl_backend {

void key_event(const SDL_Event &event)
{
    live_keys::key_state &keys = live_keys::live();
    if (event.type == SDL_KEYDOWN)
        keys.press(event.key.keysym.scancode, key_of(event.key.keysym), event.key.repeat != 0);
    else if (event.type == SDL_TEXTINPUT)
        keys.type(event.text.text);
    else if (event.type == SDL_KEYUP)
        keys.release(event.key.keysym.scancode);
}

void keys_focus_lost() { live_keys::live().focus_lost(); }

} // namespace sdl_backend

namespace platform {

// The keyboard poll is where the viewer holds and paces the program; keys typed meanwhile
// join when it returns, to be answered at the next poll. Each poll is a frame, which the lab
// readout reads first: while the viewer holds the program here, it shows the balls as they stand.
int key_waiting()
{
    lab_overlay::poll();
    timeline_overlay::poll();
    arrows_overlay::poll();
    sdl_backend::poll();
    return input::live().poll() ? 1 : 0;
}

// Waiting for a key is no poll: it is not a frame, and keys join only at polls. Every
// program polls before it reads, so this waits only for the window to close.
int read_key()
{
    return key_wait::wait([] {
        sdl_backend::pump();
        sdl_backend::nap(wait_slice);
    });
}

// A key still held gives no more codes: only a new press does.
void reset_input() { live_keys::live().clear(); }

} // namespace platform
