// SPDX-License-Identifier: MIT
// Loaded into a windowed program by scripts/bench-window (LD_PRELOAD): notes when the
// first picture reached the display and how many were put there, without touching the
// program. Each of SDL's three ways of putting a picture on screen is wrapped.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static struct timespec first;
static long shown;

static void note(void)
{
    if (shown++ == 0)
        clock_gettime(CLOCK_REALTIME, &first);
}

// Written when the program ends: the wall-clock time of the first picture, then the count.
__attribute__((destructor)) static void report(void)
{
    const char *path = getenv("PRESENT_CLOCK_FILE");
    FILE *out = path ? fopen(path, "w") : NULL;
    if (!out)
        return;
    fprintf(out, "%lld.%06ld %ld\n", (long long)first.tv_sec, first.tv_nsec / 1000, shown);
    fclose(out);
}

int SDL_UpdateWindowSurface(void *window)
{
    static int (*real)(void *);
    if (!real)
        real = (int (*)(void *))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    int status = real(window);
    note();
    return status;
}

int SDL_UpdateWindowSurfaceRects(void *window, const void *rects, int count)
{
    static int (*real)(void *, const void *, int);
    if (!real)
        real = (int (*)(void *, const void *, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    int status = real(window, rects, count);
    note();
    return status;
}

void SDL_RenderPresent(void *renderer)
{
    static void (*real)(void *);
    if (!real)
        real = (void (*)(void *))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    note();
}
