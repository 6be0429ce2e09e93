// Ways to compare two frames of one size, whatever their formats.
#pragma once

#include "common/geometry.h"
#include "photo/frame.h"

namespace zel::test {

inline Rect BoundsOf(const photo::Frame& frame) {
    return {0, 0, frame.width(), frame.height()};
}

// The largest difference of any Y, U or V.
int LargestDifference(const photo::Frame& a, const photo::Frame& b);

// The smallest rectangle outside which no luma differs by more than `tolerance`.
Rect ChangedArea(const photo::Frame& a, const photo::Frame& b, int tolerance = 0);

// Means of `after` less `before`.
struct Shift {
    double y = 0, u = 0, v = 0;
};
Shift MeanShift(const photo::Frame& before, const photo::Frame& after, const Rect& area);

// In dB.
double LumaPsnr(const photo::Frame& a, const photo::Frame& b);

// How alike the changes are that `a` and `b` make to the Y, U and V of `original`: from -1 to 1.
double ChangeCorrelation(const photo::Frame& original, const photo::Frame& a, const photo::Frame& b);

// The root mean square of each luma's distance from the mean of its four neighbours. `area` avoids the border.
double FineDetail(const photo::Frame& frame, const Rect& area);

// Adds up to `amplitude` to each luma, or takes it away, as a sensor does. The same seed gives the same grain.
photo::Frame WithGrain(photo::Frame frame, int amplitude, unsigned seed = 1);

}  // namespace zel::test
