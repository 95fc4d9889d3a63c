// SPDX-License-Identifier: MIT
// The times of a GIF recording's images, for the window's and the web page's recordings alike:
// one image each time a picture goes on view while the run goes on, played at the pace it
// was seen. An image's delay is the time from the first image's showing to its own end,
// rounded half up to hundredths, less the delays of the images before it; an image that
// would last under 2/100 s is merged into the next (the last one lasts 2 at the least).
// Nothing while paused, and the time spent paused counts for no image. Times are in
// seconds of any steady clock. The caller keeps the picture pending and writes it out with
// the delay it is given.
#pragma once

namespace gif_times {

constexpr long shortest = 2; // hundredths an image lasts at the least: viewers slow shorter ones down

class pace {
public:
    bool held() const { return held_; }
    // A picture went on view at seconds, while not held: the one pending before it ends
    // there. Its hundredths, or 0 where none was pending or it is merged into this one,
    // which is pending now.
    long shown(double seconds);
    // The run was paused (true) or went on again (false) at seconds.
    void hold(bool paused, double seconds);
    // The recording stops at seconds: the hundredths of the picture pending, 2 at the
    // least, or 0 where none is.
    long stop(double seconds);

private:
    long end_pending(double seconds, bool last);

    bool held_ = false;
    bool have_pending_ = false;
    double pending_since_ = 0; // when the pending picture went on view, or the run went on again
    double pending_time_ = 0;  // its time on view before the last pause
    double ended_ = 0;         // on-view time of the images before it, pauses left out
    long given_ = 0;           // hundredths given to the images in the file
};

} // namespace gif_times
