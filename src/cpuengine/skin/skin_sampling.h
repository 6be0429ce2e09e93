// The colour statistics of the skin of one face.
#pragma once

#include <array>
#include <cstdint>

#include "common/geometry.h"
#include "zel/zel.h"

namespace zel::cpuengine {

// Sums over skin samples: all that their mean and covariance need.
struct SkinSums {
    int64_t y = 0, u = 0, v = 0;
    int64_t yy = 0, uu = 0, vv = 0;
    int64_t yu = 0, yv = 0, uv = 0;
    int64_t count = 0;

    SkinSums& operator+=(const SkinSums& other);
    SkinSums ScaledBy(double factor) const;

    friend bool operator==(const SkinSums&, const SkinSums&) = default;
};

bool CanSampleSkin(ZelImageFormat format);

// The middle of a face, clear of most hair and background. Even in position and size; it may be empty.
Rect SkinCrop(const Rect& face, Size imageSize);

// The sums over one in `step` columns of the face's SkinCrop, leaving out what is grey or blue.
SkinSums GetCovarianceMatrix_YUVPlanar(const ZelImage& image, const Rect& face, uint32_t step);

}  // namespace zel::cpuengine
