// Steadies an eye point from frame to frame.
#pragma once

#include <cstdint>

#include "common/geometry.h"
#include "facedetect/faces/recent_values.h"

namespace zel::facedetect {

// Holds a point that only jitters, follows a slow one through its running mean and takes over a jump at once.
// Points are in Q10 image pixels.
class FdEyeSmoother {
public:
    // `faceScale` is about 0.6 eye distances; `wide` doubles the motion that counts as jitter. (0, 0) resets.
    Point Smooth(Point point, int32_t faceScale, bool wide);
    void Reset() { *this = {}; }

    bool hasOutput() const { return !raw_.empty(); }
    Point output() const { return output_; }

private:
    Point Choose(Point point, Point mean, int32_t faceScale, bool wide) const;

    RecentValues<Point, 10> raw_;
    Point mean_;
    Point output_;
};

}  // namespace zel::facedetect
