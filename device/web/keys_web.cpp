// SPDX-License-Identifier: MIT
// The keyboard: the web page's keys by the names device/common gives them, each press with the
// character it types, into the live keys and the input latch, which hand them to the PC's
// buffer of 16 codes at the program's polls, as the window's keys go. The web page's script
// takes its own keys first and hands the others here while the screen is open; what the
// browser keeps for itself (F1, F5, F11, Ctrl+P, Ctrl+R, Ctrl+W) never comes.
#include "core/platform.h"

#include <cstring>

#include <emscripten.h>

#include "device/common/input_latch.h"
#include "device/common/key_names.h"
#include "device/common/live_keys.h"
#include "device/common/viewer.h"
#include "device/web/web_backend.h"

namespace {

using key_names::key_name;

struct named_key {
    const char *name; // the DOM's key name
    key_name key;
};

// The DOM's names of the keys that give codes of their own. The keypad with Num Lock off
// has these names too; with it on, its digits come as characters. F2 is the web page's own:
// it shows the lab readout.
constexpr named_key names[] = {
    {"Escape", key_name::escape}, {"Esc", key_name::escape}, {"Enter", key_name::enter},
    {"Backspace", key_name::backspace}, {"Tab", key_name::tab},
    {"ArrowUp", key_name::up}, {"ArrowDown", key_name::down}, {"ArrowLeft", key_name::left},
    {"ArrowRight", key_name::right}, {"Home", key_name::home}, {"End", key_name::end},
    {"PageUp", key_name::page_up}, {"PageDown", key_name::page_down}, {"Insert", key_name::insert},
    {"Delete", key_name::del}, {"F3", key_name::f3}, {"F4", key_name::f4}, {"F6", key_name::f6},
    {"F7", key_name::f7}, {"F8", key_name::f8}, {"F9", key_name::f9}, {"F10", key_name::f10},
    {"F12", key_name::f12},
};

// Keys that only change others; pressing one does not end the repeat of a held key.
constexpr const char *modifiers[] = {"Shift", "Control", "Alt", "AltGraph", "Meta", "OS",
                                     "CapsLock", "NumLock", "ScrollLock", "Fn"};

// Ctrl with these letters is the browser's: print, reload, close.
constexpr char browser_letters[] = "prw";

// How the web page describes a press: its modifiers and whether it is the desktop's repeat.
enum press_flags { repeated = 1, ctrl = 2, alt = 4, meta = 8 };

char key_text[32]; // the DOM's key name of the press the web page hands over, UTF-8

// What a press is, or false when it is the browser's to act on.
bool key_of(const char *name, int flags, key_names::key *k)
{
    for (const char *m : modifiers)
        if (std::strcmp(m, name) == 0) {
            k->name = key_name::modifier;
            return true;
        }
    for (const named_key &n : names)
        if (std::strcmp(n.name, name) == 0) {
            k->name = n.key;
            return true;
        }
    if ((flags & ctrl) && !(flags & (alt | meta))) {
        char letter = name[0] | 0x20;
        if (name[1] != 0 || letter < 'a' || letter > 'z' || std::strchr(browser_letters, letter))
            return false;
        k->letter = letter;
        k->ctrl = true;
        return true;
    }
    return !(flags & (alt | meta)); // else the browser's and the desktop's shortcuts
}

} // namespace

// The web page's script hands over the keys' events, the key's name in key_text; id tells the
// physical keys apart.
extern "C" {

EMSCRIPTEN_KEEPALIVE char *web_key_text() { return key_text; }

// True when the press is the program's: the web page keeps it from the browser.
EMSCRIPTEN_KEEPALIVE int web_key_down(int id, int flags)
{
    key_text[sizeof key_text - 1] = '\0';
    key_names::key k;
    if (!key_of(key_text, flags, &k))
        return 0;
    // A key's name is its character when it is one; the longer names type nothing.
    const char *text = key_names::one_character(key_text) ? key_text : "";
    // Taken when it gives codes, repeated or not: no scrolling, no browser action.
    uint8_t codes[2];
    const char *t = text;
    bool taken = key_names::codes(k, codes) > 0 || (*t && key_names::next_character(&t) >= 0);
    // Esc while paused lets the run go on until the program reads it, as in the window.
    if (k.name == key_name::escape && !(flags & repeated) && !input::live().playing())
        viewer::escape_while_paused();
    live_keys::key_state &keys = live_keys::live();
    keys.press(id, k, (flags & repeated) != 0);
    keys.type(text);
    return taken ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void web_key_up(int id) { live_keys::live().release(id); }

EMSCRIPTEN_KEEPALIVE void web_focus_lost()
{
    live_keys::live().focus_lost();
    web_backend::mouse_focus_lost();
}

} // extern "C"

namespace platform {

// A key still held gives no more codes: only a new press does.
void reset_input() { live_keys::live().clear(); }

} // namespace platform
