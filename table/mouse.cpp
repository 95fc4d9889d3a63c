// SPDX-License-Identifier: MIT
// The mouse driver wrapper behind interrupt 33h.
#include "table/mouse.h"

namespace table3d {

namespace {

constexpr int driver_interrupt = 0x33;
constexpr uint16_t driver_answer = 0xFFFF;

} // namespace

mouse::mouse()
{
    present = mys_init();
    set_on();
    aktual();
}

int16_t mouse::mys_init()
{
    regs.ax = 0;
    dev::int86(driver_interrupt, &regs, &regs);
    return regs.ax == driver_answer ? 1 : 0;
}

void mouse::funkce(int16_t n)
{
    regs.ax = static_cast<uint16_t>(n);
    if (present != 0)
        dev::int86(driver_interrupt, &regs, &regs);
}

void mouse::set_on()
{
    shown = 1;
    funkce(1);
}

void mouse::set_off()
{
    shown = 0;
    funkce(2);
}

// Copies also when no call was issued: the fields then repeat the unchanged block.
void mouse::aktual()
{
    funkce(3);
    absolutex = static_cast<int16_t>(regs.cx);
    absolutey = static_cast<int16_t>(regs.dx);
    left = regs.bx & 1;
    middle = regs.bx & 4;
    right = regs.bx & 2;
}

int16_t mouse::move()
{
    funkce(11);
    relativex = static_cast<int16_t>(regs.cx);
    relativey = static_cast<int16_t>(regs.dx);
    return relativex != 0 || relativey != 0 ? 1 : 0;
}

int16_t mouse::get_relativex() { return relativex; }

int16_t mouse::get_relativey() { return relativey; }

} // namespace table3d
