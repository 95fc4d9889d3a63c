// SPDX-License-Identifier: MIT
// F1's list of keys over the picture: the program's own and the window's, from the text
// that data/keys.txt gives each program, drawn with SDL2_ttf in a font from Debian's
// packages as an overlay sheet.
#pragma once

#include <string>
#include <vector>

#include "device/sdl/overlay.h"

namespace help_overlay {

// One line of the list: a heading, or one line of a key's effect with the key on its first.
struct row {
    std::string key, text;
    bool heading = false;
};

// The keys text ("# HEADING" lines, then "KEY<tab>EFFECT" lines) laid out in lines of at
// most columns characters: the keys in a column as wide as the widest, the effects beside
// it wrapped at spaces (a word longer than the room left is cut). *key_width is that column.
std::vector<row> lay_out(const char *keys, int columns, int *key_width);

// Draws the list for an output of out_w x out_h pixels, in the largest type with which it
// fits, at least a readable size; false, with *error, when there is no font or no memory.
bool build(const char *keys, int out_w, int out_h, std::string *error);
overlay::sheet sheet(); // the list last built, or an empty sheet
void release();         // the sheet and the font are given back

} // namespace help_overlay
