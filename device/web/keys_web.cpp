// SPDX-License-Identifier: MIT
// The keyboard: the page's key presses into the PC's buffer of 16 codes, with the key
// codes and extended keys of the window backend. The page takes its own keys first;
// what the browser keeps for itself (F1, F5, F11, Ctrl+P, Ctrl+R, Ctrl+W) never comes.
#include "core/platform.h"

#include <cstring>
#include <iterator>

#include <emscripten/html5.h>

#include "device/web/web_backend.h"

namespace {

struct named_key {
    const char *name; // the DOM's key name
    uint8_t code;
};

// Keys without a character: 0, then the PC's scan code. The keypad with Num Lock off
// has these names too; with it on, its digits come as characters. F2 is the page's own:
// it shows the lab readout.
constexpr named_key scan_keys[] = {
    {"ArrowUp", 72}, {"ArrowDown", 80}, {"ArrowLeft", 75}, {"ArrowRight", 77}, {"Home", 71},
    {"End", 79},     {"PageUp", 73},    {"PageDown", 81},  {"Insert", 82},     {"Delete", 83},
    {"F3", 61},      {"F4", 62},        {"F6", 64},        {"F7", 65},         {"F8", 66},
    {"F9", 67},      {"F10", 68},       {"F12", 134},
};

// Keys with a character code but no character of their own.
constexpr named_key control_keys[] = {
    {"Escape", 27}, {"Esc", 27}, {"Enter", 13}, {"Backspace", 8}, {"Tab", 9},
};

// Keys that only change others; pressing one does not end the repeat of a held key.
constexpr const char *modifiers[] = {"Shift", "Control", "Alt", "AltGraph", "Meta", "OS",
                                     "CapsLock", "NumLock", "ScrollLock", "Fn"};

// Ctrl with these letters is the browser's: print, reload, close.
constexpr char browser_letters[] = "prw";

keyboard::buffer buffer;

int lookup(const named_key *table, int size, const char *name)
{
    for (int i = 0; i < size; ++i)
        if (std::strcmp(table[i].name, name) == 0)
            return table[i].code;
    return -1;
}

bool is_modifier(const char *name)
{
    for (const char *m : modifiers)
        if (std::strcmp(m, name) == 0)
            return true;
    return false;
}

// The physical key (the DOM's code) as a number that tells keys apart.
int identity(const char *code)
{
    uint32_t h = 2166136261u;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(code); *p; ++p)
        h = (h ^ *p) * 16777619u;
    return static_cast<int>(h & 0x7FFFFFFF);
}

// The code of a key whose name is one character of the first 256 code points; -1 otherwise.
int character(const char *name)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(name);
    uint32_t c = p[0];
    int length = 1;
    if (c >= 0xC0 && c < 0xE0 && (p[1] & 0xC0) == 0x80) {
        c = ((c & 0x1F) << 6) | (p[1] & 0x3F);
        length = 2;
    } else if (c >= 0x80) {
        return -1;
    }
    if (p[length] != 0 || c < 32 || c == 127 || c > 255)
        return -1;
    return static_cast<int>(c);
}

// The codes a press gives: 0, 1 or 2; -1 when the press is the browser's to act on.
int codes_of(const EmscriptenKeyboardEvent &key, uint8_t *out)
{
    int n = lookup(control_keys, std::size(control_keys), key.key);
    if (n >= 0) {
        out[0] = static_cast<uint8_t>(n);
        return 1;
    }
    n = lookup(scan_keys, std::size(scan_keys), key.key);
    if (n >= 0) {
        out[0] = 0;
        out[1] = static_cast<uint8_t>(n);
        return 2;
    }
    if (key.ctrlKey && !key.altKey && !key.metaKey) {
        char letter = key.key[0] | 0x20;
        if (key.key[1] != 0 || letter < 'a' || letter > 'z' || std::strchr(browser_letters, letter))
            return -1;
        out[0] = static_cast<uint8_t>(letter - 'a' + 1);
        return 1;
    }
    if (key.altKey || key.metaKey)
        return -1; // the browser's and the desktop's shortcuts
    n = character(key.key);
    if (n < 0)
        return 0;
    out[0] = static_cast<uint8_t>(n);
    return 1;
}

EM_BOOL key_down(int, const EmscriptenKeyboardEvent *key, void *)
{
    web_backend::audio_start();
    if (is_modifier(key->key))
        return EM_FALSE;
    uint8_t codes[2];
    int n = codes_of(*key, codes);
    if (n < 0)
        return EM_FALSE;
    if (!key->repeat) // the desktop's repeat is not ours: a held key repeats at each poll
        buffer.press(identity(key->code), codes, n);
    return n > 0 ? EM_TRUE : EM_FALSE; // taken: no scrolling, no browser action
}

EM_BOOL key_up(int, const EmscriptenKeyboardEvent *key, void *)
{
    buffer.release(identity(key->code));
    return EM_FALSE;
}

EM_BOOL focus_lost(int, const EmscriptenFocusEvent *, void *)
{
    buffer.release_all();
    web_backend::mouse_focus_lost();
    return EM_FALSE;
}

} // namespace

namespace web_backend {

keyboard::buffer &keys() { return buffer; }

void keys_start()
{
    buffer.clear();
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
void reset_input()
{
    buffer.clear();
    web_backend::mouse_clear_motion();
}

} // namespace platform
