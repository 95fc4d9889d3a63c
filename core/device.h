// SPDX-License-Identifier: MIT
// The device services every program calls: graphics, keyboard, pause, speaker,
// random numbers and the software interrupt of the mouse driver. Nothing else
// of the machine is reached from program code.
#pragma once

#include <cstdint>

namespace dev {

// Graphics. Coordinates, radii and colours arrive as 16-bit signed values.
void initgraph(int16_t *driver, int16_t *mode, const char *path); // driver 0: detect (640 x 480), 9 mode 1: 640 x 350, two pages
void closegraph();
void setcolor(int16_t color);
void circle(int16_t x, int16_t y, int16_t radius);
void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void cleardevice();                 // clears the active page only
void setactivepage(int16_t page);
void setvisualpage(int16_t page);

// Keyboard: kbhit never waits; getch waits when no code is waiting.
int kbhit();
int getch();

// Time and speaker.
void delay(uint16_t ms);
void sound(uint16_t hz);
void nosound();

// Pseudo-random numbers: rand gives 0..32767, random(n) gives 0..n-1,
// randomize seeds from the calendar clock.
int rand();
void srand(uint16_t seed);
int16_t random(int16_t n);
void randomize();

// Software interrupt: the register block goes in and the reply comes back.
struct regs {
    uint16_t ax, bx, cx, dx, si, di, cflag, flags;
};
void int86(int number, const regs *in, regs *out);

} // namespace dev
