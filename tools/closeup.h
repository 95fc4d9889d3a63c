// SPDX-License-Identifier: MIT
// A close-up of a recorded GIF: a run of its images, each cut to one rectangle of the screen
// and enlarged by whole pixels, some shown longer. It reads what the recorder's --gif writes
// and writes through the same writer, so the palette, the looping and the timing stay.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace closeup {

// WxH+X+Y in the recorded screen's pixels
struct region {
    int width = 0, height = 0, left = 0, top = 0;
};

// the image counted as image is shown for hundredths of a second instead of its own time
struct hold {
    long image = 0;
    int hundredths = 0;
};

struct plan {
    region crop;
    int scale = 1;           // each pixel becomes scale x scale pixels
    long first = 0, last = 0; // the images kept, counted from 0, both included
    std::vector<hold> holds;
};

// "ballsim-closeup IN OUT --crop WxH+X+Y --scale N --frames FIRST:LAST [--hold N:T]..."
const char *usage();

// The arguments after argv[0]: both file names and every option, each given once but
// --hold. False with a one-line *error on anything else.
bool parse(int argc, const char *const *argv, plan *out, std::string *in, std::string *out_name, std::string *error);

// Reads the GIF in and writes the close-up to out, which the caller opens and closes.
// False with a one-line *error when in cannot be read, the crop leaves the screen, an image
// of the plan is missing, or a colour is not one of the 16.
bool make(const std::string &in, std::FILE *out, const plan &p, std::string *error);

} // namespace closeup
