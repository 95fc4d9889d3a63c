// SPDX-License-Identifier: MIT
#include "device/common/key_names.h"

#include <cstddef>

namespace key_names {

namespace {

// Turns a key press into the one or two codes a program reads, and typed UTF-8 into single codes.
// codes() tries its tables and the Ctrl rule in a fixed order; its 0 leaves the key to
// next_character(), which reads the typed text. No state is kept between calls.
struct named_code {
    key_name name;
    uint8_t code;
};

// Keys with a character code but no character the text brings.
constexpr named_code control_keys[] = {
    {key_name::escape, 27}, {key_name::enter, 13}, {key_name::backspace, 8}, {key_name::tab, 9},
};

// Keys without a character: 0, then the PC's scan code.
constexpr named_code scan_keys[] = {
    {key_name::up, 72},       {key_name::down, 80},     {key_name::left, 75},    {key_name::right, 77},
    {key_name::home, 71},     {key_name::end, 79},      {key_name::page_up, 73}, {key_name::page_down, 81},
    {key_name::insert, 82},   {key_name::del, 83},      {key_name::f1, 59},      {key_name::f2, 60},
    {key_name::f3, 61},       {key_name::f4, 62},       {key_name::f5, 63},      {key_name::f6, 64},
    {key_name::f7, 65},       {key_name::f8, 66},       {key_name::f9, 67},      {key_name::f10, 68},
    {key_name::f11, 133},     {key_name::f12, 134},
};

// The keypad with Num Lock off gives the scan codes of the keys it stands in for.
constexpr named_code keypad_keys[] = {
    {key_name::keypad_7, 71}, {key_name::keypad_8, 72}, {key_name::keypad_9, 73},
    {key_name::keypad_4, 75}, {key_name::keypad_6, 77}, {key_name::keypad_1, 79},
    {key_name::keypad_2, 80}, {key_name::keypad_3, 81}, {key_name::keypad_0, 82},
    {key_name::keypad_period, 83},
};

// A linear search; -1 can stand for an absent name because the stored codes are unsigned.
template <size_t n>
int lookup(const named_code (&table)[n], key_name name)
{
    for (const named_code &k : table)
        if (k.name == name)
            return k.code;
    return -1;
}

} // namespace

int codes(const key &k, uint8_t out[2])
{
    int n = lookup(control_keys, k.name);
    if (n >= 0) {
        out[0] = static_cast<uint8_t>(n);
        return 1;
    }
    // Tested after the control keys, so Ctrl with Enter still gives 13. Ctrl with 'c' gives 3.
    if (k.ctrl && k.letter >= 'a' && k.letter <= 'z') {
        out[0] = static_cast<uint8_t>(k.letter - 'a' + 1);
        return 1;
    }
    n = lookup(scan_keys, k.name);
    // With Num Lock on the keypad falls through to 0, or its digit would arrive twice, here and as
    // text.
    if (n < 0 && !k.num_lock)
        n = lookup(keypad_keys, k.name);
    if (n < 0)
        return 0;
    out[0] = 0;
    out[1] = static_cast<uint8_t>(n);
    return 2;
}

int next_character(const char **text)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(*text);
    uint32_t c = *p++;
    // Two bytes cover every code up to 255: C3 A9 gives (3 << 6) | 41 = 233.
    if (c >= 0xC0 && c < 0xE0 && (*p & 0xC0) == 0x80)
        c = ((c & 0x1F) << 6) | (*p++ & 0x3F);
    else if (c >= 0x80)
        c = 0xFFFF; // longer sequences and stray bytes: no code
    // Skips the rest of a longer sequence, so it counts as one character.
    while (*p && (*p & 0xC0) == 0x80)
        ++p;
    *text = reinterpret_cast<const char *>(p);
    return c < 32 || c == 127 || c > 255 ? -1 : static_cast<int>(c);
}

bool one_character(const char *text)
{
    // next_character() steps over a byte unconditionally and would pass the terminator of an empty
    // text.
    if (!*text)
        return false;
    next_character(&text);
    return !*text;
}

} // namespace key_names
