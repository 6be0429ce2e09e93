/*
 * Measures fitted points against the labels of a staged face. Truth::Of settles once which labels
 * count and the two lengths that errors are scaled by; ErrorOf and ProfileErrorOf then share
 * MeanDistance and differ only in the length they divide by. The PointsOf functions bring the
 * engine's and the library's points into one type, so that the same Truth can measure both.
 */
#include "point_error.h"

#include <algorithm>
#include <cmath>

namespace report {

std::optional<Truth> Truth::Of(const corpus::Face& face, const photo::Picture& photograph,
                               const corpus::StagedFace& staged) {
    if (face.points.empty()) return std::nullopt;
    const auto inside = [](corpus::PointF point, float width, float height) {
        // The last pixel is the limit: at a width of 640, x = 639 is inside and 639.5 is not.
        return point.x >= 0 && point.y >= 0 && point.x <= width - 1 && point.y <= height - 1;
    };
    Truth truth;
    truth.points_ = staged.points;
    // Relies on staged.points having the order and length of face.points.
    for (size_t i = 0; i < face.points.size(); ++i) {
        const bool inPhotograph = inside(face.points[i], photograph.width, photograph.height);
        const bool inFrame = inside(staged.points[i], staged.picture.width, staged.picture.height);
        truth.counted_.push_back(inPhotograph && inFrame);
    }
    // The face window's side is twice the frontal eye distance.
    truth.eyeDistance_ = staged.window.side / 2;
    const auto centre = [&](int first, int count) {
        corpus::PointF sum{};
        for (int i = first; i < first + count; ++i) sum = {sum.x + staged.points[i].x, sum.y + staged.points[i].y};
        return corpus::PointF{sum.x / count, sum.y / count};
    };
    constexpr float kMouthDrop = 1.1f;
    // Averages of points 12 to 17, 18 to 23 and 32 to 43. A drop of 110 pixels from eyes to mouth
    // gives a length of 100.
    const corpus::PointF left = centre(12, 6), right = centre(18, 6), mouth = centre(32, 12);
    truth.eyesToMouth_ = std::hypot(mouth.x - (left.x + right.x) / 2, mouth.y - (left.y + right.y) / 2) / kMouthDrop;
    return truth;
}

std::optional<double> Truth::MeanDistance(std::span<const corpus::PointF> fitted, PointRange range) const {
    double sum = 0;
    int count = 0;
    // Both lists are read unchecked, so `fitted` must reach range.last.
    for (int i = range.first; i <= range.last; ++i) {
        if (!counted_[i]) continue;
        sum += std::hypot(fitted[i].x - points_[i].x, fitted[i].y - points_[i].y);
        ++count;
    }
    if (count == 0) return std::nullopt;
    return sum / count;
}

std::optional<double> Truth::ErrorOf(std::span<const corpus::PointF> fitted, PointRange range) const {
    const std::optional<double> distance = MeanDistance(fitted, range);
    // A mean distance of 3 pixels at an eye distance of 60 is an error of 5.
    return distance ? std::optional(100 * *distance / eyeDistance_) : std::nullopt;
}

std::optional<double> Truth::ProfileErrorOf(std::span<const corpus::PointF> fitted, PointRange range) const {
    const std::optional<double> distance = MeanDistance(fitted, range);
    return distance ? std::optional(100 * *distance / eyesToMouth_) : std::nullopt;
}

std::optional<std::vector<corpus::PointF>> PointsOf(const ZelFace& face) {
    const auto isNone = [](ZelPoint point) { return point.x == 0 && point.y == 0; };
    // One point at (0, 0) is still a position; only when all are zero does the face count as
    // having none.
    if (std::ranges::all_of(face.points, isNone)) return std::nullopt;
    std::vector<corpus::PointF> points;
    for (const ZelPoint point : face.points)
        points.push_back({static_cast<float>(point.x), static_cast<float>(point.y)});
    return points;
}

std::vector<corpus::PointF> PointsOf(std::span<const zel::FfdPoint> points) {
    std::vector<corpus::PointF> converted;
    for (const zel::FfdPoint& point : points) {
        converted.push_back({static_cast<float>(point.x), static_cast<float>(point.y)});
    }
    return converted;
}

}  // namespace report
