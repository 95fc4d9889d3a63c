// The replaced global operator new and delete of the test binary: malloc and free
// underneath, with every allocation counted.
#include "tests/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {
long allocations = 0;
std::atomic<long long> bytes_held{0}, most{0};

// p as allocated: counted, and its bytes held
void *counted(void *p)
{
    ++allocations;
    if (!p)
        return p;
    const long long now = bytes_held.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                          static_cast<long long>(malloc_usable_size(p));
    for (long long seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    return p;
}

void freed(void *p)
{
    if (p)
        bytes_held.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
} // namespace

long allocation_counter::count() { return allocations; }
long long allocation_counter::held() { return bytes_held.load(); }
long long allocation_counter::most_held() { return most.load(); }
void allocation_counter::reset_most_held() { most.store(bytes_held.load()); }

// The replacement pair is malloc and free underneath; the compiler cannot see that
// the two belong together once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(size_t size)
{
    if (void *p = counted(std::malloc(size ? size : 1)))
        return p;
    throw std::bad_alloc();
}
void *operator new[](size_t size) { return operator new(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept { return counted(std::malloc(size ? size : 1)); }
void *operator new[](size_t size, const std::nothrow_t &t) noexcept { return operator new(size, t); }
void operator delete(void *p) noexcept { freed(p); }
void operator delete(void *p, size_t) noexcept { freed(p); }
void operator delete[](void *p) noexcept { freed(p); }
void operator delete[](void *p, size_t) noexcept { freed(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { freed(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { freed(p); }
#pragma GCC diagnostic pop
