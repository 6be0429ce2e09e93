#include "facedetect/faces/eye_smoother.h"

#include <cstdlib>

#include "facedetect/boxes.h"

namespace zel::facedetect {
namespace {

// The face scales from which jitter reaches two and three pixels.
constexpr int32_t kMediumFace = 65000;
constexpr int32_t kLargeFace = 105000;
constexpr int32_t kRestingDrift = 337;  // Of the mean in a frame: a third of a pixel.

}  // namespace

Point FdEyeSmoother::Smooth(Point point, int32_t faceScale, bool wide) {
    if (point == Point{}) {
        Reset();
        return point;
    }
    raw_.Push(point);
    Point sum;
    for (const Point raw : raw_) sum = sum + raw;
    const Point mean{sum.x / raw_.size(), sum.y / raw_.size()};

    output_ = raw_.size() < 2 ? point : Choose(point, mean, faceScale, wide);
    mean_ = mean;
    return output_;
}

Point FdEyeSmoother::Choose(Point point, Point mean, int32_t faceScale, bool wide) const {
    const int32_t widening = wide ? 2 : 1;
    const int32_t jitter = widening * kOneQ10 * (faceScale < kMediumFace ? 1 : faceScale < kLargeFace ? 2 : 3);
    const int32_t drift = std::max(std::abs(mean.x - mean_.x), std::abs(mean.y - mean_.y));
    const int32_t fromOutput = FdDistance64(point, output_);

    if (fromOutput <= jitter && drift < widening * kRestingDrift) return output_;
    return FdDistance64(point, mean) > jitter || fromOutput > 2 * jitter ? point : mean;
}

}  // namespace zel::facedetect
