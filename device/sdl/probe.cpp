// SPDX-License-Identifier: MIT
// ballsim-probe: a window that reports what the device layer hands a program, for the
// window tests. Keys: h hides the pointer, v shows it, s reads it, m reads the motion,
// t clicks the speaker, w pauses 2 s without reading keys; Esc ends.
// The argument "350" opens the 640 x 350 mode of two pages.
#include <cstdio>
#include <cstring>

#include "core/device.h"

namespace {

dev::regs mouse_call(uint16_t function)
{
    dev::regs in{};
    dev::regs out{};
    in.ax = function;
    dev::int86(0x33, &in, &out);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    bool ega = argc > 1 && std::strcmp(argv[1], "350") == 0;
    int16_t driver = ega ? 9 : 0, mode = ega ? 1 : 0;
    dev::initgraph(&driver, &mode, "../bgi");
    dev::regs reset = mouse_call(0);
    std::printf("mouse %d %d\n", static_cast<int16_t>(reset.ax), reset.bx);
    dev::setcolor(15);
    dev::circle(320, ega ? 175 : 240, 100);
    dev::line(0, 0, 639, ega ? 349 : 479);
    std::fflush(stdout);

    int key = 0;
    while (key != 27) {
        if (dev::kbhit()) {
            key = dev::getch();
            std::printf("key %d\n", key);
            if (key == 'h')
                mouse_call(2);
            if (key == 'v')
                mouse_call(1);
            if (key == 's') {
                dev::regs r = mouse_call(3);
                std::printf("state %d %d %d\n", static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx), r.bx);
            }
            if (key == 'm') {
                dev::regs r = mouse_call(11);
                std::printf("motion %d %d\n", static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
            }
            if (key == 'w')
                dev::delay(2000);
            if (key == 't') {
                dev::sound(500);
                dev::delay(5);
                dev::nosound();
            }
            std::fflush(stdout);
        }
        dev::delay(10);
    }
    dev::closegraph();
    return 0;
}
