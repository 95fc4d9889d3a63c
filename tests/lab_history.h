// SPDX-License-Identifier: MIT
// Histories of readings for the lab readout's tests, built frame by frame, and their charts.
#pragma once

#include <cstdint>
#include <vector>

#include "device/common/lab_readout.h"

namespace lab_history {

using lab_readout::column;
using lab_readout::series;

inline lab::reading with_kinetic(double kinetic, int64_t impacts = 0)
{
    return lab::reading{2, kinetic, 0, 0, 0, kinetic / 2, impacts};
}

// A history of frames first..last whose kinetic energy is f(frame), with an impact in
// each frame that struck(frame) names (none by default).
template <class function, class impacts = bool (*)(int64_t)>
lab_readout::history run(int64_t first, int64_t last, function f, impacts struck = [](int64_t) { return false; })
{
    lab_readout::history h;
    int64_t so_far = 0;
    for (int64_t frame = first; frame <= last; ++frame) {
        so_far += struck(frame) ? 1 : 0;
        h.record(frame, with_kinetic(f(frame), so_far));
    }
    return h;
}

using plot = double (*)(const lab_readout::history &, series, int, int, column *, double *);

// A chart of the history, scrolled as the web page draws it or swept as the window does.
inline std::vector<column> plotted(const lab_readout::history &h, int width, int height, double *top = nullptr,
                                   series s = series::kinetic, plot how = lab_readout::chart)
{
    std::vector<column> out(width);
    double t = how(h, s, width, height, out.data(), nullptr);
    if (top)
        *top = t;
    return out;
}

} // namespace lab_history
