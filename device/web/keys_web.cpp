// SPDX-License-Identifier: MIT
// The keyboard: the page's keys by the names device/common gives them, each press with the
// character it types, into the live keys and the input latch, which hand them to the PC's
// buffer of 16 codes at the program's polls, as the window's keys go. The page takes its
// own keys first; what the browser keeps for itself (F1, F5, F11, Ctrl+P, Ctrl+R, Ctrl+W)
// never comes.
#include "core/platform.h"

#include <cstring>

#include <emscripten/html5.h>

#include "device/common/key_names.h"
#include "device/common/live_keys.h"
#include "device/web/web_backend.h"

namespace {

using key_names::key_name;

struct named_key {
    const char *name; // the DOM's key name
    key_name key;
};

// The DOM's names of the keys that give codes of their own. The keypad with Num Lock off
// has these names too; with it on, its digits come as characters. F2 is the page's own:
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

// The physical key (the DOM's code) as a number that tells keys apart.
int identity(const char *code)
{
    uint32_t h = 2166136261u;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(code); *p; ++p)
        h = (h ^ *p) * 16777619u;
    return static_cast<int>(h & 0x7FFFFFFF);
}

// What a press is, or false when it is the browser's to act on.
bool key_of(const EmscriptenKeyboardEvent &e, key_names::key *k)
{
    for (const char *m : modifiers)
        if (std::strcmp(m, e.key) == 0) {
            k->name = key_name::modifier;
            return true;
        }
    for (const named_key &n : names)
        if (std::strcmp(n.name, e.key) == 0) {
            k->name = n.key;
            return true;
        }
    if (e.ctrlKey && !e.altKey && !e.metaKey) {
        char letter = e.key[0] | 0x20;
        if (e.key[1] != 0 || letter < 'a' || letter > 'z' || std::strchr(browser_letters, letter))
            return false;
        k->letter = letter;
        k->ctrl = true;
        return true;
    }
    return !e.altKey && !e.metaKey; // else the browser's and the desktop's shortcuts
}

EM_BOOL key_down(int, const EmscriptenKeyboardEvent *e, void *)
{
    web_backend::audio_start();
    key_names::key k;
    if (!key_of(*e, &k))
        return EM_FALSE;
    // A key's name is its character when it is one; the longer names type nothing.
    const char *text = key_names::one_character(e->key) ? e->key : "";
    // Taken when it gives codes, repeated or not: no scrolling, no browser action.
    uint8_t codes[2];
    const char *t = text;
    bool taken = key_names::codes(k, codes) > 0 || (*t && key_names::next_character(&t) >= 0);
    live_keys::key_state &keys = live_keys::live();
    keys.press(identity(e->code), k, e->repeat != 0);
    keys.type(text);
    return taken ? EM_TRUE : EM_FALSE;
}

EM_BOOL key_up(int, const EmscriptenKeyboardEvent *e, void *)
{
    live_keys::live().release(identity(e->code));
    return EM_FALSE;
}

EM_BOOL focus_lost(int, const EmscriptenFocusEvent *, void *)
{
    live_keys::live().focus_lost();
    web_backend::mouse_focus_lost();
    return EM_FALSE;
}

} // namespace

namespace web_backend {

void keys_start()
{
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, key_down);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, key_up);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, focus_lost);
}

void keys_stop()
{
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
}

} // namespace web_backend

namespace platform {

// A key still held gives no more codes: only a new press does.
void reset_input() { live_keys::live().clear(); }

} // namespace platform
