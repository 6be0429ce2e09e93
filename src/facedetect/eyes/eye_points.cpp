#include "facedetect/eyes/eye_points.h"

#include <limits>

#include "facedetect/boxes.h"
#include "facedetect/image/integral_image.h"

namespace zel::facedetect {
namespace {

// The filter, relative to the point that it stands for: a dark band between two light flanks.
constexpr Rect kFilter{-5, -2, 12, 7};
constexpr int32_t kFlankWidth = 2;
constexpr int32_t kReach = 6;

constexpr int32_t kLeastDistanceRatio = 870;  // Q10.
constexpr int32_t kMaxLoneMove = 102;         // Q10, of the face.

Point DarkestPoint(Plane<const uint32_t> integral, const Rect& box) {
    // The sums start one pixel before the filter.
    const Rect allowed = Intersection(box, integral.bounds());
    const Rect inner = Rect::FromEdges(allowed.x + 1, allowed.y + 1, allowed.right(), allowed.bottom());
    const Rect points = Square(box.centre(), 1).GrownBy(kReach, kReach);

    Point darkest;
    int32_t best = std::numeric_limits<int32_t>::min();
    for (int32_t y = points.y; y < points.bottom(); ++y) {
        for (int32_t x = points.x; x < points.right(); ++x) {
            const Rect filter = kFilter.MovedBy({x, y});
            if (!inner.Contains(filter)) continue;
            const uint32_t band = BoxSum(integral, filter.GrownBy(-kFlankWidth, 0));
            const auto response = static_cast<int32_t>(BoxSum(integral, filter) - 2 * band);
            if (response <= best) continue;
            best = response;
            darkest = {x, y};
        }
    }
    return darkest;
}

}  // namespace

std::array<Point, 2> RefineEyePoints(Plane<const uint32_t> integral, const EyeBoxes& boxes, int32_t faceSide) {
    const std::array centres = {boxes[0].centre(), boxes[1].centre()};
    const std::array points = {DarkestPoint(integral, boxes[0]), DarkestPoint(integral, boxes[1])};

    const auto [nearer, farther] =
        std::minmax({FdDistance64(centres[0], centres[1]), FdDistance64(points[0], points[1])});
    const auto [leastMove, mostMove] =
        std::minmax({FdDistance64(centres[0], points[0]), FdDistance64(centres[1], points[1])});
    const bool distancesAgree = nearer > MulQ10(farther, kLeastDistanceRatio);
    const bool onlyOneMoved = leastMove == 0 && mostMove < MulQ10(faceSide, kMaxLoneMove);
    return distancesAgree || onlyOneMoved ? points : std::array<Point, 2>{};
}

}  // namespace zel::facedetect
