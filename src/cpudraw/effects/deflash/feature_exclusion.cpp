/*
 * Clears highlights wherever shine should not be repaired, above all on eyes and mouths.
 * ExcludeFeatures builds a mask that starts out forbidding everything, lets AllowedArea open the
 * skin of each shining face and close its features again, and then combines the mask with the
 * highlights in place. Faces with landmarks are drawn as triangles; for the others, boxes derived
 * from the eyes stand in. Boxes are given in half grid coordinates, while outlines are already
 * relative to the mask's origin.
 */
#include "cpudraw/effects/deflash/feature_exclusion.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "common/trigonometry.h"
#include "cpudraw/effects/landmark_meshes.h"
#include "cpudraw/effects/triangle_mesh.h"
#include "cpudraw/effects/working_scale.h"

namespace zel::cpudraw::deflash {
namespace {

// All bits are set, so the final bitwise AND keeps a highlight's value as it is, while 0 clears
// it.
constexpr uint8_t kAllowed = 255;

// By landmark number. Each list is filled from its leftmost to its rightmost crossing of a row.
constexpr Triangle kCheeks[] = {{49, 36, 47}, {47, 36, 24}, {34, 24, 36}, {61, 34, 24}, {59, 34, 61}};
constexpr Triangle kChinArea[] = {{41, 56, 55}, {41, 55, 54}, {41, 54, 53}, {41, 53, 52}};
constexpr Triangle kMouthArea[] = {{32, 33, 43}, {42, 33, 43}, {42, 33, 34}, {42, 41, 34}, {35, 41, 34},
                                   {35, 41, 36}, {40, 41, 36}, {37, 40, 36}, {37, 40, 39}, {37, 38, 39}};

// The first landmark speaks for all of them: if its x is below 1, the code falls back to boxes.
bool HasOutlines(const Face& face) {
    return face.geometry->points[0].x >= 1;
}

// Makes each eye three times as large, and moves the middle of the mouth's outline up.
void EnlargeOutlines(int32_t roll, FacePoints& points) {
    // For a face lying on its side x and y swap roles, so that the moves below follow the face and
    // not the frame.
    const Heading heading = HeadingOf(roll);
    const bool isSideways = heading == Heading::kLeft || heading == Heading::kRight;
    int32_t Point::*const down = isSideways ? &Point::x : &Point::y;
    int32_t Point::*const across = isSideways ? &Point::y : &Point::x;

    // The distances are signed and taken before any point moves. On an upside-down face the height
    // is negative, so adding it still pushes the lower lid away from the eye. Lids at 100 and 110
    // end up at 90 and 120, three times as far apart. The left eye's measures serve both eyes.
    const int32_t eyeHeight = points[kLeftEyeLowerInner].*down - points[kLeftEyeUpperInner].*down;
    const int32_t eyeWidth = points[kLeftEyeInner].*across - points[kLeftEyeOuter].*across;
    const int32_t mouthLift = (points[kLowerLipCentre].*down - points[kUpperLipCentre].*down) / 3;
    const auto move = [&](std::initializer_list<LandmarkIndex> landmarks, int32_t Point::*axis, int32_t distance) {
        for (const LandmarkIndex landmark : landmarks) points[landmark].*axis += distance;
    };
    move({kLeftEyeLowerInner, kLeftEyeLowerOuter, kRightEyeLowerOuter, kRightEyeLowerInner}, down, eyeHeight);
    move({kLeftEyeUpperOuter, kLeftEyeUpperInner, kRightEyeUpperInner, kRightEyeUpperOuter}, down, -eyeHeight);
    move({kLeftEyeInner, kRightEyeOuter}, across, eyeWidth);
    move({kLeftEyeOuter, kRightEyeInner}, across, -eyeWidth);
    move({kUpperLipLeftPeak, kLowerLipCentre}, down, -mouthLift);
}

// For a face without outlines: the box about the mouth that its eyes suggest, at the large working size.
Rect GuessMouthBox(const FaceEffectFace& face, Size large) {
    constexpr int64_t kMouthDepth = 1132;  // Below the eyes, in Q10 of their distance.
    const auto centreOf = [](const Rect& eye) {
        return eye.origin() + Point{(eye.width - 1) / 2, (eye.height - 1) / 2};
    };
    const Point first = centreOf(face.eyes[0]);
    const Point second = centreOf(face.eyes[1]);
    // Each offset uses the eyes' difference along the other axis, which is a quarter turn from the
    // line between the eyes to the line down the face. The absolute value drops the direction,
    // which the roll supplies below.
    const auto depth = [](int32_t extent) {
        return static_cast<int32_t>(RoundShift(std::abs(extent) * kMouthDepth, 10));
    };

    const bool chinIsLeft = face.roll >= 0;
    const bool chinIsUp = face.roll >= 90 || face.roll < -90;
    // Adding 1 before halving rounds the midpoint up where the depth is then subtracted. Eyes at
    // (100, 200) and (200, 200) with no roll give (150, 311).
    const Point centre{(first.x + second.x + chinIsLeft) / 2 + (chinIsLeft ? -1 : 1) * depth(second.y - first.y),
                       (first.y + second.y + chinIsUp) / 2 + (chinIsUp ? -1 : 1) * depth(second.x - first.x)};

    const int64_t eyeDistance = IntSqrt(SquaredDistance(first, second));
    const int64_t length = 11 * eyeDistance / 10;
    const int64_t opening = 60 * eyeDistance / 100;
    const int64_t sine = std::abs(SinQ16(-face.roll));
    const int64_t cosine = std::abs(CosQ16(-face.roll));
    // This is the upright box around a tilted mouth. With the eyes 100 apart, the length is 110
    // and the opening 60, giving 110 x 60 without roll and 60 x 110 at a quarter turn.
    const Size size{static_cast<int32_t>(RoundShift(sine * opening + cosine * length, 16)),
                    static_cast<int32_t>(RoundShift(sine * length + cosine * opening, 16))};
    const Rect box = Intersection(Rect::At(centre - Point{size.width / 2, size.height / 2}, size), Rect::Of(large));
    return {box.x, box.y, box.width & ~1, box.height & ~1};
}

// Where highlights may stay, over one area of the half grid.
class AllowedArea {
public:
    AllowedArea(Size large, Size halfGrid, Point origin, Plane<uint8_t> mask)
        : large_(large), halfGrid_(halfGrid), origin_(origin), mask_(mask) {}

    // Of an upright face that is the forehead, the cheeks and the chin; of any other, everything.
    void AllowSkin(const Face& face) const {
        if (HeadingOf(face.geometry->roll) != Heading::kUp) return FillPlane(mask_, kAllowed);
        // The whole upper half of the grid is opened, not just the part over this face.
        Fill(Rect::Of({halfGrid_.width, halfGrid_.height / 2}), kAllowed);

        const Rect head = ToHalfGrid(face.head);
        if (!HasOutlines(face)) return Fill(head, kAllowed);
        const FacePoints points = Outlines(face);
        // The outlines are relative to the mask, but Fill expects half grid coordinates, so the
        // origin is added back. The larger y takes the lower of the two temples.
        const int32_t temples = origin_.y + std::max(points[kLeftTemple].y, points[kRightTemple].y);
        Fill(Rect::FromEdges(head.x, head.y, head.right(), temples), kAllowed);
        FillTriangleList(kCheeks, points, kAllowed, mask_);
        FillTriangleList(kChinArea, points, kAllowed, mask_);
    }

    void ForbidFeatures(const Face& face) const {
        if (HasOutlines(face)) {
            const FacePoints points = Outlines(face);
            FillTriangleList(kLeftEyeOpening, points, 0, mask_);
            FillTriangleList(kRightEyeOpening, points, 0, mask_);
            FillTriangleList(kMouthArea, points, 0, mask_);
            return;
        }
        for (const Rect& eye : face.geometry->eyes) {
            // An eye box that reaches out of the face's box is not used.
            if (face.geometry->box.Contains(eye)) Fill(ToHalfGrid(eye), 0);
        }
        Fill(ToHalfGrid(GuessMouthBox(*face.geometry, large_)), 0);
    }

private:
    Rect ToHalfGrid(const Rect& box) const { return GridScale::Between(large_, halfGrid_).Apply(box); }

    // Takes a box on the half grid, shifts it to the mask's origin and clips it, so callers may
    // pass boxes that lie partly or wholly outside the mask.
    void Fill(const Rect& box, uint8_t value) const {
        FillPlane(mask_.Crop(Intersection(box.MovedBy(Point{} - origin_), mask_.bounds())), value);
    }

    // In the mask's pixels.
    FacePoints Outlines(const Face& face) const {
        FacePoints points =
            RelativeTo(PointsOnGrid(*face.geometry, large_, halfGrid_), Rect::At(origin_, mask_.size()));
        // The points are enlarged after scaling, so the distances are measured in the mask's own
        // pixels. Both the skin and the feature triangles use these moved points.
        EnlargeOutlines(face.geometry->roll, points);
        return points;
    }

    Size large_;
    Size halfGrid_;
    Point origin_;
    Plane<uint8_t> mask_;
};

}  // namespace

ZelStatus ExcludeFeatures(const FaceEffectContext& context, const Faces& faces, const Rect& area,
                          Plane<uint8_t> highlights) {
    // Triangles do not reach a mask's last row and column.
    const Rect covered = Intersection(area.GrownBy(1, 1), highlights.bounds());
    // Highlights outside the covered area are left as they are, so with nothing covered there is
    // nothing to do.
    if (covered.empty()) return ZEL_OK;
    ZEL_TRY_ASSIGN(const auto mask, OwnedPlane<uint8_t>::CreateZeroed(context.allocator, covered.size()));
    const AllowedArea allowed(context.large, highlights.size(), covered.origin(), mask.view());

    // Features come last, so that no face's skin opens up the eyes of another.
    for (const Face& face : faces) {
        // A face that does not shine opens nothing, so its highlights go unless a shining face's
        // area takes them in.
        if (face.shines) allowed.AllowSkin(face);
    }
    for (const Face& face : faces) {
        if (face.shines) allowed.ForbidFeatures(face);
    }

    const Plane<uint8_t> marks = highlights.Crop(covered);
    for (int32_t y = 0; y < marks.height; ++y) {
        uint8_t* row = marks.Row(y);
        std::transform(row, row + marks.width, mask.view().Row(y), row, std::bit_and<uint8_t>());
    }
    return ZEL_OK;
}

}  // namespace zel::cpudraw::deflash
