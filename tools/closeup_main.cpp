// SPDX-License-Identifier: MIT
// ballsim-closeup IN.gif OUT.gif --crop WxH+X+Y --scale N --frames FIRST:LAST [--hold N:T]...
// The README's close-ups, cut from the recorder's GIFs; OUT is whole or left as it was.
#include <cstdio>
#include <cstring>
#include <string>

#include "device/common/saving/safe_output.h"
#include "tools/closeup.h"

int main(int argc, char **argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(closeup::usage(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    closeup::plan plan;
    std::string in, name, error;
    if (!closeup::parse(argc, argv, &plan, &in, &name, &error)) {
        std::fprintf(stderr, "ballsim-closeup: %s\n%s", error.c_str(), closeup::usage());
        return 2;
    }
    output::file out("the close-up", name);
    bool written = out.check(&error) && out.open(&error);
    if (written && !closeup::make(in, out.stream(), plan, &error)) {
        out.discard();
        written = false;
    }
    if (!written || !out.commit(&error)) {
        std::fprintf(stderr, "ballsim-closeup: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
