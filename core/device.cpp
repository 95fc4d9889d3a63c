// SPDX-License-Identifier: MIT
// The keyboard, time, speaker, random-number and interrupt half of the device services.
#include "core/device.h"

#include "core/canvas.h"
#include "core/platform.h"
#include "core/snapshot.h"
#include "core/trace.h"

namespace {

uint32_t seed_state = 1; // the generator's state before any seeding

int16_t as_signed(uint16_t v) { return static_cast<int16_t>(v); }

// Interrupt 33h: the five driver functions the programs use. Registers a reply
// does not set keep the values they came in with.
void mouse_driver(dev::regs *r)
{
    int x = 0, y = 0, buttons = 0, dx = 0, dy = 0;
    switch (r->ax) {
    case 0:
        r->ax = 0xFFFF;
        r->bx = static_cast<uint16_t>(platform::mouse_buttons());
        platform::mouse_motion(&dx, &dy); // a reset clears the motion counters
        break;
    case 1:
        platform::mouse_show(true);
        break;
    case 2:
        platform::mouse_show(false);
        break;
    case 3:
        platform::mouse_state(&x, &y, &buttons);
        r->bx = static_cast<uint16_t>(buttons);
        r->cx = static_cast<uint16_t>(x);
        r->dx = static_cast<uint16_t>(y);
        break;
    case 11:
        platform::mouse_motion(&dx, &dy);
        r->cx = static_cast<uint16_t>(dx);
        r->dx = static_cast<uint16_t>(dy);
        break;
    default:
        break;
    }
}

} // namespace

namespace dev {

int kbhit()
{
    canvas::refresh();
    int waiting = platform::key_waiting() ? 1 : 0;
    trace::emit("kbhit", {waiting});
    return waiting;
}

int getch()
{
    canvas::refresh();
    int key = platform::read_key() & 0xFF;
    trace::emit("getch", {key});
    return key;
}

void delay(uint16_t ms)
{
    canvas::refresh();
    trace::emit("delay", {ms});
    platform::pause(ms);
}

void sound(uint16_t hz)
{
    trace::emit("sound", {hz});
    platform::tone(hz);
}

void nosound()
{
    trace::emit("nosound");
    platform::tone_off();
}

int rand()
{
    seed_state = seed_state * 22695477u + 1u;
    return static_cast<int>((seed_state >> 16) & 0x7FFFu);
}

void srand(uint16_t seed) { seed_state = seed; }

uint32_t generator_state() { return seed_state; }
void set_generator_state(uint32_t state) { seed_state = state; }

int16_t random(int16_t n)
{
    int32_t product = static_cast<int32_t>(rand()) * n;
    return static_cast<int16_t>(product / 32768);
}

void randomize()
{
    auto seed = static_cast<uint16_t>(platform::clock_seconds() & 0xFFFFu);
    trace::emit("randomize", {seed});
    srand(seed);
}

void int86(int number, const regs *in, regs *out)
{
    regs r = *in;
    if (number == 0x33) {
        if (platform::mouse_installed())
            mouse_driver(&r);
        trace::emit("int33", {in->ax, as_signed(r.ax), as_signed(r.bx), as_signed(r.cx), as_signed(r.dx)});
    }
    *out = r;
}

} // namespace dev
