// SPDX-License-Identifier: MIT
// ballsim: the six programs in one window, each by its picture, name and title. A click
// on a tile or its number (1 to 6) runs that program; when it ends, the tiles come back.
// Esc or closing the window ends the launcher.
#include <SDL.h>
#include <SDL_ttf.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <cstdio>
#include <cstring>
#include <string>

#include "child.h"
#include "device/sdl/sdl_backend.h"
#include "offered_programs.h"
#include "picture.h"

// The window is drawn on a canvas of fixed size that SDL scales to the window, so that
// the layout and the mouse speak in canvas pixels.
constexpr int program_count = static_cast<int>(sizeof offered_programs / sizeof offered_programs[0]);
constexpr int columns = 3, rows = (program_count + columns - 1) / columns;
constexpr int margin = 24;                      // around and between the tiles
constexpr int frame = 10;                       // the tile around its picture
constexpr int picture_w = 320, picture_h = 240; // half a 640 x 480 screen, at 4:3
constexpr int name_h = 30, title_h = 22;
constexpr int tile_w = picture_w + 2 * frame;
constexpr int tile_h = frame + picture_h + 6 + name_h + title_h + frame;
constexpr int header_h = 52;
constexpr int canvas_w = margin + columns * (tile_w + margin);
constexpr int canvas_h = header_h + rows * (tile_h + margin);

constexpr SDL_Color background{28, 32, 40, 255}, tile_colour{52, 58, 70, 255}, pointed_colour{84, 96, 120, 255},
    name_colour{255, 255, 255, 255}, text_colour{200, 204, 212, 255};

constexpr const char *usage =
    "Usage: ballsim [-h | --help | --version]\n"
    "Shows the six ballsim programs in a window, each by its picture and its name.\n"
    "A click on a picture, or its number, runs that program in a window of its own;\n"
    "when it ends, the pictures come back. Esc or closing the window ends ballsim.\n"
    "\n";
constexpr const char *usage_end =
    "\n"
    "Each program is also a command of its own: NAME --help lists its keys, and the\n"
    "manual page ballsim(7) describes them all.\n";

static SDL_Rect tile_rect(int i)
{
    return {margin + (i % columns) * (tile_w + margin), header_h + (i / columns) * (tile_h + margin), tile_w, tile_h};
}

// The tile under a point of the canvas, or -1 between the tiles.
static int tile_at(int x, int y)
{
    for (int i = 0; i < program_count; ++i) {
        SDL_Rect r = tile_rect(i);
        SDL_Point p{x, y};
        if (SDL_PointInRect(&p, &r))
            return i;
    }
    return -1;
}

// A line of text as a texture; null when there is no font or the text cannot be set.
static SDL_Texture *text(SDL_Renderer *renderer, TTF_Font *font, const char *line, SDL_Color colour)
{
    if (!font)
        return nullptr;
    SDL_Surface *surface = TTF_RenderUTF8_Blended(font, line, colour);
    if (!surface)
        return nullptr;
    SDL_Texture *texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

// Draws TEXTURE with its top at Y, centred on X when CENTRED, else starting at X.
static void put(SDL_Renderer *renderer, SDL_Texture *texture, int x, int y, bool centred)
{
    if (!texture)
        return;
    SDL_Rect at{x, y, 0, 0};
    SDL_QueryTexture(texture, nullptr, nullptr, &at.w, &at.h);
    if (centred)
        at.x -= at.w / 2;
    SDL_RenderCopy(renderer, texture, nullptr, &at);
}

static void fill(SDL_Renderer *renderer, const SDL_Rect &r, SDL_Color c)
{
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer, &r);
}

struct tile_textures {
    SDL_Texture *picture = nullptr, *name = nullptr, *title = nullptr, *key = nullptr;
};

static void draw(SDL_Renderer *renderer, SDL_Texture *header, const tile_textures *tiles, int pointed)
{
    SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, 255);
    SDL_RenderClear(renderer);
    int header_text_h = 0;
    if (header)
        SDL_QueryTexture(header, nullptr, nullptr, nullptr, &header_text_h);
    put(renderer, header, margin, (header_h - header_text_h) / 2, false);
    for (int i = 0; i < program_count; ++i) {
        const SDL_Rect r = tile_rect(i);
        fill(renderer, r, i == pointed ? pointed_colour : tile_colour);
        const SDL_Rect shown{r.x + frame, r.y + frame, picture_w, picture_h};
        fill(renderer, shown, {0, 0, 0, 255});
        if (tiles[i].picture)
            SDL_RenderCopy(renderer, tiles[i].picture, nullptr, &shown);
        // The key's number in a corner of the picture, where no program draws.
        fill(renderer, {shown.x, shown.y, 30, 30}, i == pointed ? pointed_colour : tile_colour);
        put(renderer, tiles[i].key, shown.x + 15, shown.y + 3, true);
        const int below = shown.y + picture_h + 6;
        put(renderer, tiles[i].name, r.x + tile_w / 2, below, true);
        put(renderer, tiles[i].title, r.x + tile_w / 2, below + name_h, true);
    }
    SDL_RenderPresent(renderer);
}

static bool asks_help(const char *arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }
static bool asks_version(const char *arg) { return std::strcmp(arg, "--version") == 0; }

// The command line, read as the programs read theirs: every argument is checked before
// any is acted on, and the first request stands. Sets DONE when the launcher is to end
// with the status returned.
static int read_arguments(int argc, char **argv, bool *done)
{
    *done = argc > 1;
    for (int i = 1; i < argc; ++i)
        if (!asks_help(argv[i]) && !asks_version(argv[i])) {
            std::fprintf(stderr, "ballsim: unknown argument '%s'; ballsim --help lists what it takes\n", argv[i]);
            return 2;
        }
    if (argc > 1 && asks_help(argv[1])) {
        std::fputs(usage, stdout);
        for (int p = 0; p < program_count; ++p)
            std::printf("  %d  %-8s  %s\n", p + 1, offered_programs[p].name, offered_programs[p].title);
        std::fputs(usage_end, stdout);
    } else if (argc > 1) {
        std::printf("ballsim %s\n", BALLSIM_VERSION);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "ballsim: cannot write standard output\n");
        return 2;
    }
    return 0;
}

namespace {

XErrorHandler previous_error = nullptr;

// While the launcher waits for events, SDL wakes the wait by sending its window a message
// over a second connection to the display; a wake-up still on its way when the window is
// destroyed at Esc fails with BadWindow, which would end the launcher with status 1 as it
// closes. That one is the window going, not a fault; every other error goes on as before.
int on_error(Display *display, XErrorEvent *error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent)
        return 0;
    return previous_error ? previous_error(display, error) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    bool done;
    if (int status = read_arguments(argc, argv, &done); status != 0 || done)
        return status;

    // Initialization
    // The window's class is the launcher's own, which its menu entry names; a menu may
    // stay open a long time, so the screen saver is left alone.
    SDL_SetHint(SDL_HINT_APP_NAME, "ballsim");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Before SDL's video starts, so that the handler SDL sets back as it closes is this one.
    previous_error = XSetErrorHandler(on_error);
    // Without a display a person can see, SDL would fall back on one that shows nothing
    // and the launcher would wait there for ever: the programs' start of the video, which
    // refuses those, says why in one line instead.
    if (!sdl_backend::start_video())
        return 1;
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "ballsim: cannot open a window: %s\n", TTF_GetError());
        SDL_Quit();
        return 1;
    }
    // The canvas as it is when the display has room for it, else scaled to fit.
    SDL_Rect usable{0, 0, canvas_w, canvas_h};
    SDL_GetDisplayUsableBounds(0, &usable);
    const double fit = SDL_min(1.0, SDL_min(0.95 * usable.w / canvas_w, 0.95 * usable.h / canvas_h));
    SDL_Window *window = SDL_CreateWindow("ballsim", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          static_cast<int>(canvas_w * fit), static_cast<int>(canvas_h * fit),
                                          SDL_WINDOW_RESIZABLE);
    // Software drawing into the window's own frame buffer is plenty for a still page,
    // and loads no GL driver (SDL would present that buffer through GL where it can).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer *renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "ballsim: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_RenderSetLogicalSize(renderer, canvas_w, canvas_h);

    TTF_Font *bold = TTF_OpenFont(BALLSIM_BOLD_FONT, 20), *plain = TTF_OpenFont(BALLSIM_TEXT_FONT, 15);
    if (!bold || !plain)
        std::fprintf(stderr, "ballsim: the names are left out: %s\n", TTF_GetError());
    SDL_Texture *header = text(renderer, plain,
                               "Click a picture or press its number to run that program. Esc ends.", text_colour);
    tile_textures tiles[program_count];
    for (int i = 0; i < program_count; ++i) {
        const offered_program &p = offered_programs[i];
        if (p.still) {
            SDL_Surface *reduced = picture::reduced(p.still, p.still_size, picture_w, picture_h);
            if (!reduced)
                std::fprintf(stderr, "ballsim: the picture of %s is left out: %s\n", p.name, SDL_GetError());
            tiles[i].picture = reduced ? SDL_CreateTextureFromSurface(renderer, reduced) : nullptr;
            SDL_FreeSurface(reduced);
        }
        const char key[] = {static_cast<char>('1' + i), '\0'};
        tiles[i].key = text(renderer, bold, key, name_colour);
        tiles[i].name = text(renderer, bold, p.name, name_colour);
        tiles[i].title = text(renderer, plain, p.title, text_colour);
    }

    int pointed = -1, pressed = -1;
    bool running = true, stale = true;
    SDL_Event event;
    while (running && SDL_WaitEvent(&event)) {
        // Update
        int chosen = -1;
        switch (event.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_KEYDOWN: {
            // A key held as a program ends repeats into the tiles: only a fresh press counts.
            if (event.key.repeat)
                break;
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_ESCAPE)
                running = false;
            else if (key >= SDLK_1 && key < SDLK_1 + program_count)
                chosen = key - SDLK_1;
            else if (key >= SDLK_KP_1 && key < SDLK_KP_1 + program_count)
                chosen = key - SDLK_KP_1;
            break;
        }
        case SDL_MOUSEMOTION:
            if (int now = tile_at(event.motion.x, event.motion.y); now != pointed) {
                pointed = now;
                stale = true;
            }
            break;
        // A click is a press and a release on the same tile, as a button takes it.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                pressed = tile_at(event.button.x, event.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && pressed >= 0 && tile_at(event.button.x, event.button.y) == pressed)
                chosen = pressed;
            pressed = -1;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE)
                pointed = -1;
            stale = true;
            break;
        }

        // The chosen program has the screen to itself; the launcher waits, hidden, since
        // a window that answers nothing would look hung.
        if (chosen >= 0) {
            SDL_HideWindow(window);
            std::string trouble = child::run_sibling(offered_programs[chosen].name);
            if (!trouble.empty())
                std::fprintf(stderr, "ballsim: %s\n", trouble.c_str());
            SDL_ShowWindow(window);
            SDL_RaiseWindow(window);
            pointed = pressed = -1;
            stale = true;
        }

        // Draw
        if (stale && running && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0) {
            draw(renderer, header, tiles, pointed);
            stale = false;
        }
    }

    // De-Initialization
    for (tile_textures &t : tiles)
        for (SDL_Texture *texture : {t.picture, t.name, t.title, t.key})
            if (texture)
                SDL_DestroyTexture(texture);
    if (header)
        SDL_DestroyTexture(header);
    if (bold)
        TTF_CloseFont(bold);
    if (plain)
        TTF_CloseFont(plain);
    TTF_Quit();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
