// SPDX-License-Identifier: MIT
#include "device/common/fiber.h"

#include <cstdlib>
#include <new>
#include <cstring>
#include <exception>
#include <sys/mman.h>
#include <ucontext.h>

#include "core/run.h"

#if defined(__SANITIZE_ADDRESS__)
#define FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FIBER_ASAN 1
#endif
#endif
#ifdef FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define NO_ASAN __attribute__((no_sanitize_address))
#else
#define NO_ASAN
#endif

namespace fiber {

namespace {

constexpr size_t stack_size = 1024 * 1024; // the programs use some kilobytes, the window's calls more
constexpr size_t guard_size = 64 * 1024;   // unmapped under the stack: an overflow faults
constexpr size_t below_stack = 128;       // kept under the stack pointer, where a frame may still write

struct fiber_state {
    ucontext_t outside{}, inside{};
    uint8_t *stack = nullptr;
    int (*entry)() = nullptr;
    int status = 0;
    bool on = false;       // running on the fiber now
    bool done = false;     // the entry returned
    bool resumed = false;  // keep() returns from a resume
    std::vector<uint8_t> *keep_into = nullptr;
    std::exception_ptr failure;
    // The sanitizer's view of the two stacks.
    void *fake_outside = nullptr, *fake_inside = nullptr;
    const void *outside_bottom = nullptr;
    size_t outside_size = 0;
};

fiber_state f;

void start_switch(void **fake, const void *bottom, size_t size)
{
#ifdef FIBER_ASAN
    __sanitizer_start_switch_fiber(fake, bottom, size);
#else
    (void)fake, (void)bottom, (void)size;
#endif
}

void finish_switch(void *fake, const void **bottom, size_t *size)
{
#ifdef FIBER_ASAN
    __sanitizer_finish_switch_fiber(fake, bottom, size);
#else
    (void)fake, (void)bottom, (void)size;
#endif
}

// Where the suspended fiber's stack pointer stands.
uintptr_t suspended_at()
{
#if defined(__x86_64__)
    return static_cast<uintptr_t>(f.inside.uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(f.inside.uc_mcontext.sp);
#else
#error "the fiber's stack pointer is read for x86-64 and AArch64 only"
#endif
}

uintptr_t stack_top() { return reinterpret_cast<uintptr_t>(f.stack) + stack_size; }

// The suspended stack is read word by word past the sanitizer: its frames' red zones are
// part of what is kept.
NO_ASAN void copy_out(const uint8_t *from, size_t size, uint8_t *to)
{
    const volatile uint8_t *p = from;
    for (size_t i = 0; i < size; ++i)
        to[i] = p[i];
}

// Leaves for to, and returns when something goes back to from. Not swapcontext: the
// sanitizer warns on standard error at its first call, which the switches annotated here do
// not need; getcontext returns twice, the second time with the flag set.
__attribute__((noinline)) void jump(ucontext_t *from, const ucontext_t *to)
{
    volatile bool back = false;
    getcontext(from);
    if (back)
        return;
    back = true;
    setcontext(to);
}

void body()
{
    finish_switch(nullptr, &f.outside_bottom, &f.outside_size);
    try {
        f.status = core::run(f.entry);
    } catch (...) {
        f.failure = std::current_exception();
    }
    f.done = true;
    f.on = false;
    start_switch(nullptr, f.outside_bottom, f.outside_size); // the fiber's frames are gone
    setcontext(&f.outside);
}

// Into the fiber until it is done, copying its state out each time keep() asks.
int enter()
{
    f.done = false;
    f.failure = nullptr;
    for (;;) {
        f.on = true;
        start_switch(&f.fake_outside, f.stack, stack_size);
        jump(&f.outside, &f.inside);
        finish_switch(f.fake_outside, nullptr, nullptr);
        if (f.done)
            break;
        // keep(): the stack from below its pointer to the top, then the registers.
        uintptr_t low = (suspended_at() - below_stack) & ~uintptr_t{15};
        size_t used = stack_top() - low;
        std::vector<uint8_t> &out = *f.keep_into;
        size_t at = out.size();
        out.resize(at + sizeof used + used + sizeof f.inside);
        std::memcpy(out.data() + at, &used, sizeof used);
        copy_out(reinterpret_cast<const uint8_t *>(low), used, out.data() + at + sizeof used);
        std::memcpy(out.data() + at + sizeof used + used, &f.inside, sizeof f.inside);
    }
    if (f.failure)
        std::rethrow_exception(f.failure);
    return f.status;
}

void prepare(int (*entry)())
{
    if (!f.stack) {
        void *area = mmap(nullptr, guard_size + stack_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED || mprotect(area, guard_size, PROT_NONE) != 0)
            throw std::bad_alloc();
        f.stack = static_cast<uint8_t *>(area) + guard_size;
    }
#ifdef FIBER_ASAN
    ASAN_UNPOISON_MEMORY_REGION(f.stack, stack_size); // no frame of an earlier run is left
#endif
    f.entry = entry;
    f.fake_inside = nullptr;
}

} // namespace

int run(int (*entry)())
{
    prepare(entry);
    getcontext(&f.inside);
    f.inside.uc_stack.ss_sp = f.stack;
    f.inside.uc_stack.ss_size = stack_size;
    f.inside.uc_link = nullptr;
    makecontext(&f.inside, body, 0);
    f.resumed = false;
    return enter();
}

int resume(int (*entry)(), const uint8_t *state, size_t size)
{
    prepare(entry);
    size_t used = 0;
    std::memcpy(&used, state, sizeof used);
    if (size != sizeof used + used + sizeof f.inside || used > stack_size)
        std::abort();
    std::memcpy(f.stack + stack_size - used, state + sizeof used, used);
    // Back into the same context the registers were taken from: its pointers into itself hold.
    std::memcpy(&f.inside, state + sizeof used + used, sizeof f.inside);
    f.resumed = true;
    return enter();
}

bool keep(std::vector<uint8_t> *out)
{
    f.keep_into = out;
    f.resumed = false;
    f.on = false;
    start_switch(&f.fake_inside, f.outside_bottom, f.outside_size);
    jump(&f.inside, &f.outside);
    // Here once the state is copied, and again from each resume of it.
    finish_switch(f.resumed ? nullptr : f.fake_inside, &f.outside_bottom, &f.outside_size);
    f.on = true;
    f.keep_into = nullptr;
    return f.resumed;
}

bool inside() { return f.on; }

bool can_keep()
{
#ifdef FIBER_ASAN
    return __asan_get_current_fake_stack() == nullptr;
#else
    return true;
#endif
}

} // namespace fiber
