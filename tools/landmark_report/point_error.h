// How far fitted points lie from a staged face's labels.
//
// The corpus numbers its 91 points as the landmark library does (docs/landmarks.md); a ZelFace carries the first
// ZEL_FACE_POINTS of them, in the frame's pixels, and the library all of them.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "corpus/staging.h"
#include "landmarks/landmarks.h"

namespace report {

static_assert(ZEL_FACE_POINTS <= corpus::kPointCount && zel::kFfdPointCount == corpus::kPointCount);

struct PointRange {
    int first = 0;
    int last = 0;  // Included.
};

inline constexpr PointRange kInnerPoints{0, 46};     // Brows, eyes, nose and lips.
inline constexpr PointRange kOutlinePoints{47, 61};  // From eye level on the right through the chin.

// The labels of a staged face, with the points that count: those inside both the photograph and the frame.
class Truth {
public:
    // Null for a face without points.
    static std::optional<Truth> Of(const corpus::Face& face, const photo::Picture& photograph,
                                   const corpus::StagedFace& staged);

    // Mean distance of `fitted` (in the frame's pixels, numbered as the labels) over the counted points of `range`, in
    // percent of the frontal eye distance. Null where no point of the range counts.
    std::optional<double> ErrorOf(std::span<const corpus::PointF> fitted, PointRange range) const;
    // The same in percent of the distance from the middle of the eyes to the mouth, over 1.1, by which a face seen
    // from the side is measured: its eyes lie close together, but its height stays.
    std::optional<double> ProfileErrorOf(std::span<const corpus::PointF> fitted, PointRange range) const;

    const std::vector<corpus::PointF>& points() const { return points_; }

private:
    std::optional<double> MeanDistance(std::span<const corpus::PointF> fitted, PointRange range) const;

    std::vector<corpus::PointF> points_;
    std::vector<bool> counted_;
    float eyeDistance_ = 0;  // As if the face looked at the camera.
    float eyesToMouth_ = 0;  // Over 1.1, which is about the eye distance of a frontal face.
};

// Null when the engine gave the face no points.
std::optional<std::vector<corpus::PointF>> PointsOf(const ZelFace& face);
std::vector<corpus::PointF> PointsOf(std::span<const zel::FfdPoint> points);

}  // namespace report
