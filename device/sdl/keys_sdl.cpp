// SPDX-License-Identifier: MIT
// The keyboard: key presses into the input latch, which hands them to the PC's buffer of
// 16 codes at the program's polls, with a typematic, independent of the desktop's, that
// gives a held key one new code per poll that finds none of its codes left. The viewer's
// and the sessions' keys are taken before any of this.
#include "core/platform.h"

#include <cstdint>
#include <iterator>

#include "device/common/input_latch.h"
#include "device/common/viewer.h"
#include "device/sdl/lab_overlay.h"
#include "device/sdl/sdl_backend.h"

namespace {

constexpr double wait_slice = 0.004; // sleep between pumps while waiting for a key

struct named_key {
    SDL_Keycode sym;
    uint8_t scan;
};

// Keys without a character: 0, then the PC's scan code. F2 and F11 belong to the window.
constexpr named_key scan_keys[] = {
    {SDLK_UP, 72},     {SDLK_DOWN, 80},     {SDLK_LEFT, 75},     {SDLK_RIGHT, 77},   {SDLK_HOME, 71},
    {SDLK_END, 79},    {SDLK_PAGEUP, 73},   {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82},  {SDLK_DELETE, 83},
    {SDLK_F1, 59},     {SDLK_F3, 61},       {SDLK_F4, 62},      {SDLK_F5, 63},
    {SDLK_F6, 64},     {SDLK_F7, 65},       {SDLK_F8, 66},       {SDLK_F9, 67},      {SDLK_F10, 68},
    {SDLK_F12, 134},
};

// The keypad with Num Lock off moves the cursor; with it on, its digits come as text.
constexpr named_key keypad_keys[] = {
    {SDLK_KP_7, 71}, {SDLK_KP_8, 72}, {SDLK_KP_9, 73}, {SDLK_KP_4, 75},      {SDLK_KP_6, 77},
    {SDLK_KP_1, 79}, {SDLK_KP_2, 80}, {SDLK_KP_3, 81}, {SDLK_KP_0, 82},      {SDLK_KP_PERIOD, 83},
};

// Keys with a character that the text input does not deliver.
constexpr named_key control_keys[] = {
    {SDLK_ESCAPE, 27}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},
};

SDL_Scancode held = SDL_SCANCODE_UNKNOWN;     // the last key pressed, while it stays down
SDL_Scancode text_key = SDL_SCANCODE_UNKNOWN; // the press whose character is still to come

bool is_modifier(SDL_Scancode key)
{
    return (key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI) || key == SDL_SCANCODE_CAPSLOCK ||
           key == SDL_SCANCODE_NUMLOCKCLEAR || key == SDL_SCANCODE_SCROLLLOCK || key == SDL_SCANCODE_MODE;
}

int lookup(const named_key *table, int size, SDL_Keycode sym)
{
    for (int i = 0; i < size; ++i)
        if (table[i].sym == sym)
            return table[i].scan;
    return -1;
}

// The codes of a key that brings no text of its own; 0 codes when its character comes as text.
int codes_of(const SDL_Keysym &key, uint8_t *out)
{
    int n = lookup(control_keys, std::size(control_keys), key.sym);
    if (n >= 0) {
        out[0] = static_cast<uint8_t>(n);
        return 1;
    }
    if ((key.mod & KMOD_CTRL) && key.sym >= SDLK_a && key.sym <= SDLK_z) {
        out[0] = static_cast<uint8_t>(key.sym - SDLK_a + 1);
        return 1;
    }
    n = lookup(scan_keys, std::size(scan_keys), key.sym);
    if (n < 0 && !(key.mod & KMOD_NUM))
        n = lookup(keypad_keys, std::size(keypad_keys), key.sym);
    if (n < 0)
        return 0;
    out[0] = 0;
    out[1] = static_cast<uint8_t>(n);
    return 2;
}

void pressed(const SDL_KeyboardEvent &event)
{
    text_key = SDL_SCANCODE_UNKNOWN; // a repeat's text is the desktop's repeat: not ours
    if (event.repeat || is_modifier(event.keysym.scancode))
        return;
    held = event.keysym.scancode;
    uint8_t codes[2];
    int length = codes_of(event.keysym, codes);
    // Without codes of its own the key still ends the repeat of the one before.
    input::live().press(held, codes, length);
    if (length == 0)
        text_key = held;
}

// The characters of one press, UTF-8; those of the first 256 code points are codes.
void typed(const char *text)
{
    SDL_Scancode key = text_key;
    text_key = SDL_SCANCODE_UNKNOWN;
    if (key == SDL_SCANCODE_UNKNOWN)
        return;
    int characters = 0;
    uint8_t last = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p;) {
        uint32_t c = *p++;
        if (c >= 0xC0 && c < 0xE0 && (*p & 0xC0) == 0x80)
            c = ((c & 0x1F) << 6) | (*p++ & 0x3F);
        else if (c >= 0x80)
            c = 0xFFFF; // longer sequences and stray bytes: no code
        while (*p && (*p & 0xC0) == 0x80)
            ++p;
        if (c < 32 || c == 127 || c > 255)
            continue;
        last = static_cast<uint8_t>(c);
        input::live().put(key, &last, 1);
        ++characters;
    }
    if (key == held && characters == 1)
        input::live().hold(key, &last, 1);
}

} // namespace

namespace sdl_backend {

void key_event(const SDL_Event &event)
{
    if (event.type == SDL_KEYDOWN)
        pressed(event.key);
    else if (event.type == SDL_TEXTINPUT)
        typed(event.text.text);
    else if (event.type == SDL_KEYUP && event.key.keysym.scancode == held) {
        input::live().release(held);
        held = SDL_SCANCODE_UNKNOWN;
    }
}

void keys_focus_lost()
{
    input::live().release_all();
    held = SDL_SCANCODE_UNKNOWN;
    text_key = SDL_SCANCODE_UNKNOWN;
}

} // namespace sdl_backend

namespace platform {

// The keyboard poll is where the viewer holds and paces the program; keys typed meanwhile
// join when it returns, to be answered at the next poll. Each poll is a frame, which the lab
// readout reads first: while the viewer holds the program here, it shows the balls as they stand.
int key_waiting()
{
    lab_overlay::poll();
    sdl_backend::poll();
    return input::live().poll() ? 1 : 0;
}

// Waiting for a key is no poll: it is not a frame, and keys join only at polls. Every
// program polls before it reads, so this waits only for the window to close.
int read_key()
{
    input::latch &in = input::live();
    while (!in.waiting()) {
        sdl_backend::pump();
        sdl_backend::nap(wait_slice);
    }
    int code = in.take();
    viewer::key_read(code);
    return code;
}

// A key still held gives no more codes: only a new press does.
void reset_input()
{
    input::live().clear();
    held = SDL_SCANCODE_UNKNOWN;
    text_key = SDL_SCANCODE_UNKNOWN;
}

} // namespace platform
