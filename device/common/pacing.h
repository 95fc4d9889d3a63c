// SPDX-License-Identifier: MIT
// The viewer's arithmetic, shared by the window and the web page: pause, single step and
// speed. A frame is one keyboard poll of the program; speed is how many frames pass
// between two display refreshes, or over how many refreshes one frame is held.
#pragma once

#include <cstdint>
#include <string>

namespace pacing {

// Speeds are powers of two, named by the exponent: -3 is 1/8 (each frame held over
// eight refreshes), 0 is one frame a refresh, 6 is 64 frames a refresh.
constexpr int slowest = -3;
constexpr int fastest = 6;

int frames_per_refresh(int speed);  // 1 at speed 0 and below
int refreshes_per_frame(int speed); // 1 at speed 0 and above
// A program's pause of ms milliseconds at that speed: kept when slower, shortened in
// proportion when faster.
double pause_ms(int speed, unsigned ms);
// The impact click is heard up to 4 frames a refresh and dropped above.
bool click_heard(int speed);
// "x1/8" ... "x1" ... "x64"
std::string speed_label(int speed);

// Where a run stands: paused or not, the speed, the frames let through so far.
class pacer {
public:
    void toggle_pause();
    void step(); // while paused: one more frame, then held again; ignored while running
    void slower();
    void faster();
    void normal_speed();
    // The program ran again from its start to this many polls answered (a restart at 0,
    // a step back at the frame before): frames count on from there, no step is left, and
    // the next frame is shown.
    void go_to(int64_t frame);

    bool paused() const { return paused_; }
    int speed() const { return speed_; }
    int64_t frame() const { return frame_; } // polls answered so far

    // Asked at each keyboard poll before it is answered: the program waits there
    // while this is true (paused, no step left).
    bool holding() const { return paused_ && steps_ == 0; }
    // Called once the poll may be answered. Returns the number of display refreshes for
    // which the picture as it stands is to be shown before the program goes on: 0 while
    // more frames are due before the next refresh, 1 at speed 1 and above, more below.
    // A stepped frame is shown at once, for one refresh.
    int release();

private:
    int speed_ = 0;
    bool paused_ = false;
    int steps_ = 0;          // frames still to let through while paused
    int since_shown_ = 0;    // frames let through since the picture was last shown
    int64_t frame_ = 0;
};

} // namespace pacing
