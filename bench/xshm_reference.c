// SPDX-License-Identifier: MIT
// What showing a program's pictures costs at the least, for scripts/bench-window to set beside
// the window: the recorder's GIF of the program played through XShm at the window's size.
//   xshm_reference GIF WIDTH HEIGHT
// The GIF (one image per keyboard poll of the program) is first read whole into the rows
// that each image changes, run-length coded; then "ready" goes to standard output, and the
// pictures play: at most one each display refresh, the rows that changed laid into the page,
// drawn as the window's surface path draws them (the palette lookup and nearest-pixel
// scaling into the letterbox in one pass) and put on the display as one band with one round
// trip, the time to the next refresh slept in one poll of the X connection. Nothing else:
// no event but expose, no title, no overlay. SIGTERM ends it, with the number of pictures
// put on the display and the seconds they took on standard output.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <gif_lib.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

enum { widest = 640, tallest = 480, refresh_hz = 60 };

// The changes of the page, image after image: for each image, its refreshes and its count
// of changed rows; for each row its number, first and last column, its count of runs, then
// the runs as (length, colour).
static uint16_t *changes;
static size_t used, room;
static int page_w, page_h;
static uint8_t page[widest * tallest];
static volatile sig_atomic_t stop = 0;

static void on_term(int signal_number) { stop = signal_number; }

static void put(uint16_t v)
{
    if (used == room) {
        room = room ? 2 * room : 1 << 20;
        changes = realloc(changes, room * sizeof *changes);
        if (!changes) {
            fputs("xshm_reference: out of memory\n", stderr);
            exit(1);
        }
    }
    changes[used++] = v;
}

// Reads the GIF into the changes; the images number at least one.
static int read_gif(GifFileType *gif)
{
    static uint8_t decoded[widest * tallest];
    GifRecordType type;
    int delay = 2, images = 0;
    while (DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *block = NULL;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK)
                return 0;
            GraphicsControlBlock control;
            if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                delay = control.DelayTime;
            while (block)
                if (DGifGetExtensionNext(gif, &block) != GIF_OK)
                    return 0;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK)
            return 0;
        GifImageDesc d = gif->Image;
        if (d.Left < 0 || d.Top < 0 || d.Left + d.Width > page_w || d.Top + d.Height > page_h)
            return 0;
        for (int y = d.Top; y < d.Top + d.Height; ++y)
            if (DGifGetLine(gif, decoded + y * page_w + d.Left, d.Width) != GIF_OK)
                return 0;
        // An image of 2/100 s stands for a poll of one refresh; a longer one, for the
        // refreshes its time spans.
        int held = (delay * refresh_hz + 50) / 100;
        put(held < 1 ? 1 : (uint16_t)held);
        size_t count_at = used;
        put(0);
        for (int y = d.Top; y < d.Top + d.Height; ++y) {
            const uint8_t *in = decoded + y * page_w, *was = page + y * page_w;
            int lo = 0, hi = page_w - 1;
            if (images > 0 && memcmp(in, was, page_w) == 0)
                continue;
            while (images > 0 && in[lo] == was[lo])
                ++lo;
            while (images > 0 && in[hi] == was[hi])
                --hi;
            put((uint16_t)y);
            put((uint16_t)lo);
            put((uint16_t)hi);
            size_t runs_at = used;
            put(0);
            for (int x = lo; x <= hi;) {
                int n = 1;
                while (x + n <= hi && in[x + n] == in[x])
                    ++n;
                put((uint16_t)n);
                put(in[x]);
                ++changes[runs_at];
                x += n;
            }
            memcpy(page + y * page_w + lo, in + lo, hi - lo + 1);
            ++changes[count_at];
        }
        ++images;
    }
    return images;
}

// The first box position that shows each page position, as the surface path maps them.
static void first_shown(int *first, int size, int n)
{
    int i = 0;
    for (int p = 0; p <= size; ++p) {
        while (i < n && (2 * (int64_t)i + 1) * size / (2 * (int64_t)n) < p)
            ++i;
        first[p] = i;
    }
}

static double seconds(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s GIF WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    int error = 0;
    GifFileType *gif = DGifOpenFileName(argv[1], &error);
    int out_w = atoi(argv[2]), out_h = atoi(argv[3]);
    if (!gif || gif->SWidth > widest || gif->SHeight > tallest || !gif->SColorMap || out_w < 1 || out_h < 1) {
        fprintf(stderr, "%s: cannot play %s\n", argv[0], argv[1]);
        return 1;
    }
    page_w = gif->SWidth;
    page_h = gif->SHeight;
    uint32_t colour[256] = {0};
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
        GifColorType c = gif->SColorMap->Colors[i];
        colour[i] = (uint32_t)c.Red << 16 | (uint32_t)c.Green << 8 | c.Blue;
    }
    int images = read_gif(gif);
    DGifCloseFile(gif, &error);
    if (images == 0) {
        fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }

    Display *d = XOpenDisplay(NULL);
    if (!d || !XShmQueryExtension(d)) {
        fprintf(stderr, "%s: no display with XShm\n", argv[0]);
        return 1;
    }
    int screen = DefaultScreen(d);
    Visual *visual = DefaultVisual(d, screen);
    if (DefaultDepth(d, screen) != 24 || visual->red_mask != 0xFF0000) {
        fprintf(stderr, "%s: the display is not 0x00RRGGBB\n", argv[0]);
        return 1;
    }
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, out_w, out_h, 0, 0, 0);
    XStoreName(d, w, "xshm_reference");
    XSelectInput(d, w, ExposureMask);
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, NULL);
    XShmSegmentInfo shm;
    XImage *image = XShmCreateImage(d, visual, 24, ZPixmap, NULL, &shm, out_w, out_h);
    shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * out_h, IPC_CREAT | 0600);
    shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
    shm.readOnly = False;
    XShmAttach(d, &shm);
    XSync(d, False);
    shmctl(shm.shmid, IPC_RMID, NULL);

    // The page's 4:3 box, as large as fits, centred; the rest black.
    int shown_h = page_w * 3 / 4;
    int64_t bw = out_w, bh = out_h;
    if (bw * shown_h <= bh * page_w)
        bh = (2 * bw * shown_h + page_w) / (2 * page_w);
    else
        bw = (2 * bh * page_w + shown_h) / (2 * shown_h);
    int box_x = (int)(out_w - bw) / 2, box_y = (int)(out_h - bh) / 2;
    static int first_column[widest + 1], first_row[tallest + 1];
    first_shown(first_column, page_w, (int)bw);
    first_shown(first_row, page_h, (int)bh);
    memset(image->data, 0, (size_t)image->bytes_per_line * out_h);
    memset(page, 0, sizeof page);

    struct sigaction term;
    memset(&term, 0, sizeof term);
    term.sa_handler = on_term;
    sigaction(SIGTERM, &term, NULL);
    printf("ready\n");
    fflush(stdout);

    long pictures = 0;
    int whole = 1, held = 0, image_index = 0;
    size_t at = 0;
    double start = seconds(), next = start;
    while (!stop) {
        int top = out_h, end = 0;
        if (held == 0 && image_index < images) {
            held = changes[at++];
            int rows = changes[at++];
            ++image_index;
            for (int i = 0; i < rows; ++i) {
                int r = changes[at], lo = changes[at + 1], hi = changes[at + 2], runs = changes[at + 3];
                at += 4;
                uint8_t *row = page + r * page_w;
                for (int x = lo; runs > 0; --runs, at += 2) {
                    memset(row + x, changes[at + 1], changes[at]);
                    x += changes[at];
                }
                int y0 = box_y + first_row[r], y1 = box_y + first_row[r + 1];
                if (whole || y0 == y1)
                    continue;
                uint32_t *out = (uint32_t *)(image->data + (size_t)y0 * image->bytes_per_line) + box_x;
                for (int c = lo; c <= hi; ++c)
                    for (int x = first_column[c]; x < first_column[c + 1]; ++x)
                        out[x] = colour[row[c]];
                int left = first_column[lo], right = first_column[hi + 1];
                for (int y = y0 + 1; y < y1; ++y)
                    memcpy((uint32_t *)(image->data + (size_t)y * image->bytes_per_line) + box_x + left, out + left,
                           sizeof *out * (right - left));
                top = top < y0 ? top : y0;
                end = end > y1 ? end : y1;
            }
        }
        if (held > 0)
            --held;
        if (whole) {
            for (int r = 0; r < page_h; ++r)
                for (int y = box_y + first_row[r]; y < box_y + first_row[r + 1]; ++y) {
                    uint32_t *out = (uint32_t *)(image->data + (size_t)y * image->bytes_per_line) + box_x;
                    for (int c = 0; c < page_w; ++c)
                        for (int x = first_column[c]; x < first_column[c + 1]; ++x)
                            out[x] = colour[page[r * page_w + c]];
                }
            top = 0;
            end = out_h;
        }
        if (end > top) {
            XShmPutImage(d, w, gc, image, 0, top, 0, top, out_w, end - top, False);
            XSync(d, False); // the image is the server's to read until it has done so
            ++pictures;
        }
        whole = 0;

        next += 1.0 / refresh_hz;
        while (!stop) {
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                whole = whole || e.type == Expose;
            }
            double left = next - seconds();
            if (left <= 0)
                break;
            struct pollfd fd = {ConnectionNumber(d), POLLIN, 0};
            poll(&fd, 1, (int)(left * 1000 + 0.999));
        }
    }
    printf("%ld %.3f\n", pictures, seconds() - start);
    XShmDetach(d, &shm);
    XCloseDisplay(d);
    shmdt(shm.shmaddr);
    free(changes);
    return 0;
}
