/*
 * Prepares the faces of a frame for effects that work on reduced grids. Two working sizes are
 * derived from the frame, and each face's box is converted to both, its eyes and landmarks to the
 * large one only. The records keep the order of the parameters' faces, and the context holds a
 * reference to the allocator, which must outlive it. PointsOnGrid later carries a record's
 * landmarks from the large size to another grid.
 */
#include "cpudraw/effects/face_effect_context.h"

#include <algorithm>

#include "common/image.h"
#include "common/trigonometry.h"

namespace zel::cpudraw {
namespace {

constexpr int32_t kLargeSide = 1024;
constexpr int32_t kSmallSide = 320;

// Never enlarges, apart from the minimum of 2 on each side. Sides are rounded down to even
// numbers: 1920 by 1080 becomes 1024 by 576 at 1024, and 1000 by 333 becomes 1000 by 332. The
// frame must not be empty, as its longer side is the divisor.
Size WorkingSize(Size frame, int32_t longestSide) {
    const int32_t longerSide = std::min(frame.longerSide(), longestSide);
    const auto reduce = [&](int32_t side) { return std::max(longerSide * side / frame.longerSide() & ~1, 2); };
    return {reduce(frame.width), reduce(frame.height)};
}

// One factor serves both axes, so that faces keep their shape.
class Reduction {
public:
    Reduction(Size frame, Size reduced) : factor_(static_cast<double>(reduced.width) / frame.width) {}

    Point operator()(Point point) const { return {Reduce(point.x), Reduce(point.y)}; }
    Rect operator()(const Rect& rect) const {
        return {Reduce(rect.x), Reduce(rect.y), Reduce(rect.width), Reduce(rect.height)};
    }

private:
    int32_t Reduce(int32_t value) const { return SaturatingCast(value * factor_ + 0.5); }

    double factor_;
};

}  // namespace

FacePoints PointsOnGrid(const FaceEffectFace& face, Size large, Size grid) {
    // Each axis has its own ratio here, since the two grids may differ slightly in shape. Taking
    // the value as a double keeps the product from overflowing.
    const auto scale = [](double value, int32_t from, int32_t to) { return SaturatingCast(value * to / from + 0.5); };
    FacePoints points = face.points;
    for (Point& point : points) {
        point = {scale(point.x, large.width, grid.width), scale(point.y, large.height, grid.height)};
    }
    return points;
}

Result<FaceEffectContext> PrepareFaceEffectContext(Allocator& allocator, CorrectionParams& params,
                                                   const ZelImage& frame) {
    const Size frameSize = SizeOf(frame);
    const Size large = WorkingSize(frameSize, kLargeSide);
    const Size small = WorkingSize(frameSize, kSmallSide);
    const Reduction toLarge(frameSize, large);
    const Reduction toSmall(frameSize, small);

    ZEL_TRY_ASSIGN(auto records, Buffer<FaceEffectFace>::Create(allocator, params.faces.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        CorrectionFace& face = params.faces[i];
        // This comes before the record is built, because both boxes below are made from the new
        // rectangle.
        face.rect = LandmarkBox(face.points);
        records[i] = {.id = face.id,
                      .roll = WrapDegrees(face.roll),
                      .box = toLarge(face.rect),
                      .smallBox = toSmall(face.rect),
                      .eyes = {toLarge(face.eyes[0]), toLarge(face.eyes[1])},
                      .blushLevel = params.levels[i].bl};
        // Filled after the assignment above, which would otherwise reset the points. Level and
        // face are matched by index, so `params.levels` needs an entry for every face.
        std::ranges::transform(face.points, records[i].points.begin(), toLarge);
    }
    return FaceEffectContext{allocator, frame, large, small, GridScale::Between(large, frameSize), std::move(records)};
}

}  // namespace zel::cpudraw
