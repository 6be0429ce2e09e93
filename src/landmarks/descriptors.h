// Histograms of gradient orientations around a point: cells of 4 x 4 pixels, row by row, with 8 bins each.
// A crop is square and packed. Near its edge a patch is moved, or wraps into the next row, to stay inside its bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "landmarks/crop.h"
#include "landmarks/model.h"

namespace zel::landmarks {

// The values of these two are scaled so that the largest is 256.
using Descriptor = std::array<int16_t, kDescriptorSize>;
using WideDescriptor = std::array<int16_t, kWideDescriptorSize>;

// The values of this one add up to 65536.
using SearchDescriptor = std::array<uint16_t, kDescriptorSize>;

// For the descriptors of all regressed points, one after another.
using DescriptorBuffer = std::array<int16_t, kRegressedCount * kDescriptorSize>;

const OrientationTable& OrientationsOf(Binning binning);

Descriptor Describe(GreyView crop, Point point, Binning binning);
WideDescriptor DescribeWide(GreyView crop, Point point, Binning binning);

// Whether the patch around a pixel lies wholly inside the crop, as FfdPatchDescriptor72 needs.
bool PatchFits(GreyView crop, Point pixel);
SearchDescriptor FfdPatchDescriptor72(GreyView crop, Point pixel, const OrientationTable& orientations);

// These two fill the start of `buffer` and return that part. Without `binning`, all points are kAboutAxes.
std::span<const int16_t> FfdDescribePoints(GreyView crop, std::span<const Point> points,
                                           std::span<const Binning> binning, DescriptorBuffer& buffer);
// What FfdDescribePoints without `binning` gives for the mirror image of each patch.
std::span<const int16_t> DescribeMirrored(GreyView crop, std::span<const Point> points, DescriptorBuffer& buffer);

}  // namespace zel::landmarks
