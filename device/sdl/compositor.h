// SPDX-License-Identifier: MIT
// The window's one compositor: it composes the visual page, letterboxed, and then whatever
// the window draws over it, into the window's output, touching only what changed. Two
// present paths: a streaming texture that the renderer scales, where a GPU does the work,
// and the window's own surface, drawn here in one pass of palette lookup and nearest-pixel
// scaling, where there is no GPU.
#pragma once

#include <SDL.h>
#include <cstdint>

#include "device/common/readout_place.h"
#include "device/common/view.h"
#include "device/sdl/overlay.h"

namespace compositor {

// Opens the output on a window that has no renderer yet, for a width x height page shown at
// width x shown_height. The path is chosen by what the window runs on, or forced by the
// environment variable BALLSIM_PRESENT ("texture" or "surface"). False when neither works.
bool open(SDL_Window *window, int width, int height, int shown_height);
void close();

// The output is never made larger than this (the display): beyond it nothing is drawn.
void set_largest(int w, int h);

// Takes a new visual page and puts on the display the rows of it that differ from the page
// shown before; a page that changed nothing draws nothing. The first page draws everything.
// Where the page is the one taken before, rows, if given, names those drawn on since (nonzero)
// and the others are not looked at.
void show_page(const uint8_t *pixels, const uint8_t *rows = nullptr);
// Composes the whole output again as the window now is: after an expose or a resize.
void redraw();
// The page as last taken, null before the first.
const uint8_t *page();

// The part of the page on view (zoom 1: all of it); true when it is another, which the
// next picture composes whole.
bool set_view(const view::zoomed &view);
// An overlay, asked for its sheet at each picture and drawn over the page; eight at most,
// each over those added before it.
void add_overlay(overlay::source source);

// The lab readout's sheet as it is drawn, in output pixels (0 x 0 while it is not up), and the
// corner the user picked for it: the picture makes room for it where the output has room.
void set_readout(int w, int h, readout_place::corner c);
// The picture and the readout's sheet in an output of out_w x out_h pixels.
readout_place::layout readout_layout(int out_w, int out_h);

// The page's box in a window of outer_w x outer_h points or pixels: its shown shape, as large
// as fits, centred, or beside the readout where that is up and the window has room for both.
SDL_Rect letterbox(int outer_w, int outer_h);

// Where page point (x, y), in pixels from the page's top-left corner, lies in an output of
// out_w x out_h with the part of the page on view.
void page_to_output(double x, double y, int out_w, int out_h, double *ox, double *oy);

// Page pixels per window point across and down (the letterbox's scale, inverted).
void page_per_point(double *across, double *down);
// Where page position px, py falls in an output of out_w x out_h pixels as the view shows
// it, and the output pixels a page pixel takes across and down; false before a page.
bool page_to_output(double px, double py, int out_w, int out_h, double *x, double *y, double *across, double *down);
// A window position in points, as a page pixel, clamped to the page.
void point_to_page(int wx, int wy, int *px, int *py);

} // namespace compositor
