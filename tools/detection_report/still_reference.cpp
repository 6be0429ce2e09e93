/*
 * Searches single frames in a still engine of its own and compares two lists of faces by the
 * centres and longer sides of their rectangles, to find those of the first that have no
 * counterpart in the second.
 */
#include "still_reference.h"

#include <algorithm>
#include <cmath>

namespace report {
namespace {

constexpr double kMostSideRatio = 2;

double Side(const ZelRect& rect) {
    return std::max(rect.width, rect.height);
}

}  // namespace

StillReference::StillReference(int width, int height)
    : engine_(width, height, ZEL_IMG_NV21, ZEL_FLAG_STILL | ZEL_FLAG_DETECT_ONLY) {}

bool Covers(const ZelFace& reported, const ZelFace& seen) {
    const ZelRect& a = reported.rect;
    const ZelRect& b = seen.rect;
    // For a seen face of side 100, the centre may be up to 50 away and the reported side from 50
    // to 200.
    const double apart =
        std::hypot((a.x + a.width / 2.0) - (b.x + b.width / 2.0), (a.y + a.height / 2.0) - (b.y + b.height / 2.0));
    // The floor of 1 keeps an empty rectangle from causing a division by zero.
    const double ratio = Side(a) / std::max(Side(b), 1.0);
    return apart <= Side(b) / 2 && ratio <= kMostSideRatio && ratio >= 1 / kMostSideRatio;
}

std::vector<ZelFace> Unreported(std::span<const ZelFace> seen, std::span<const ZelFace> reported) {
    std::vector<ZelFace> missed;
    for (const ZelFace& face : seen) {
        if (std::ranges::none_of(reported, [&](const ZelFace& other) { return Covers(other, face); })) {
            missed.push_back(face);
        }
    }
    return missed;
}

}  // namespace report
