/*
 * Deepens the colour of the lips in the frame and then sharpens them, both through one soft mask.
 * LayOut fixes the geometry: the rectangle to change, the reduced grid of the mask, and the window
 * of that grid that gets memory. LipPainter fills the window between four splines and DrawLipMask
 * blurs it. ColorLips runs before SharpenLips, so the blurred luma is taken from lips that are
 * already coloured. Rectangles change between frame, grid and window coordinates on the way.
 */
#include "cpudraw/effects/lips_perfect.h"

#include <algorithm>

#include "common/face_geometry.h"
#include "common/fixed_point.h"
#include "common/image.h"
#include "cpudraw/effects/feature_curves.h"
#include "cpudraw/effects/landmark_meshes.h"
#include "cpudraw/effects/lip_contour.h"
#include "cpudraw/effects/region_blend.h"
#include "cpudraw/effects/working_scale.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/imaging/masked_curves.h"
#include "cpudraw/imaging/views.h"

namespace zel::cpudraw {
namespace {

constexpr LandmarkRun kUpperLip{kMouthLeft, 7};

constexpr int32_t kHalfScaleLength = 100;     // Lips of this many pixels get a mask of half their resolution,
constexpr int32_t kQuarterScaleLength = 200;  // and of this many a quarter.
constexpr int32_t kMarginDivisor = 5;
constexpr int32_t kSofteningKernel = 3;
constexpr int kSofteningPasses = 2;
// At this ratio 228 pixels are the least that give a kernel of 2; below that SharpenLips leaves
// the frame alone.
constexpr int32_t kLengthPerBlurPixel = 114;
constexpr int32_t kCurveGrid = 8;  // To which ApplyCurvesMasked moves its rectangle.

// The mask lies on the grid of the frame reduced by `scale`, and covers only a window about the lips.
struct LipLayout {
    int32_t scale = 1;
    Size grid;
    Rect lips;      // Frame pixels: what the effect may change.
    Rect softened;  // Grid pixels, like the next.
    Rect window;
};

int32_t MaskScale(Size frame, const FacePoints& points) {
    // A length of 99 asks for scale 1, 100 to 199 for 2, and 200 or more for 4; AffordableScale
    // has the last word.
    const int32_t length = BoundingBox(kUpperLip.In(points)).size().longerSide();
    return AffordableScale(frame, length < kHalfScaleLength ? 1 : length < kQuarterScaleLength ? 2 : 4);
}

// The pixels of the outer lips; the frame's far edges count as inside.
Rect LipBox(const FacePoints& points, Size frame) {
    const Rect box = BoundingBox(kOuterLips.In(points));
    return Rect::FromEdges(std::clamp(box.x, 0, frame.width), std::clamp(box.y, 0, frame.height),
                           std::clamp(box.right(), 0, frame.width) + 1, std::clamp(box.bottom(), 0, frame.height) + 1);
}

Rect WithMargin(const Rect& box, Size image, ZelImageFormat format) {
    return AlignToChroma(ClampInto(box.GrownBy(box.width / kMarginDivisor, box.height / kMarginDivisor), image),
                         format);
}

Result<LipLayout> LayOut(const ZelImage& frame, const FacePoints& points) {
    LipLayout layout;
    const int32_t scale = layout.scale = MaskScale(SizeOf(frame), points);
    layout.grid = Reduced(Rect::Of(SizeOf(frame)), scale).size();
    // RowAt clamps to the rows from 1 to height - 2, a range that exists only from three grid
    // pixels up.
    if (layout.grid.shorterSide() < kSofteningKernel) return ZEL_NO_CORRECTION;

    const Rect box = LipBox(points, SizeOf(frame));
    layout.lips = WithMargin(box, SizeOf(frame), frame.format);
    layout.softened = WithMargin(AlignToChroma(Reduced(box, scale), frame.format), layout.grid, frame.format);
    if (layout.softened.empty() || layout.lips.empty()) return ZEL_NO_CORRECTION;

    // With room for the blur and for the curves' rectangle, whose grid must fall where it does in the frame.
    const Rect used = Union(Reduced(layout.lips, scale), layout.softened).GrownBy(kCurveGrid, kCurveGrid);
    // Rounds down to a multiple of 8, negatives too: 13 becomes 8, and -3 becomes -8, which the
    // intersection raises to 0. At scale 4, grid column 8 is frame column 32, so the origin is a
    // multiple of 8 there as well.
    const Rect window = Rect::FromEdges(used.x & -kCurveGrid, used.y & -kCurveGrid, used.right(), used.bottom());
    layout.window = Intersection(window, Rect::Of(layout.grid));
    return layout;
}

// A mouth that runs along y is drawn with the two axes exchanged, so that the contours are always functions of x.
class LipPainter {
public:
    LipPainter(const FacePoints& facePoints, const LipLayout& layout, Plane<uint8_t> mask) {
        // Axis and direction come from the landmarks at frame resolution, before reduction can
        // merge coordinates. With the left corner at (50, 90) and the right at (50, 30), the axes
        // are exchanged and the chin lies towards larger x, so the upper lip comes first.
        const Size extent = BoundingBox(kUpperLip.In(facePoints)).size();
        exchanged_ = extent.width <= extent.height;
        const Point left = facePoints[kMouthLeft];
        const Point right = facePoints[kMouthRight];
        upperLipFirst_ = exchanged_ ? left.y > right.y : left.x < right.x;

        points_ = Reduced(facePoints, layout.scale);
        for (Point& point : points_) point = Oriented(point);
        const Point size = Oriented({mask.width, mask.height});
        // Points, window and height now share the painter's axes. Only mask_ keeps those of the
        // grid, so Fill exchanges each pixel back.
        window_ = Rect::At(Oriented(layout.window.origin()), {size.x, size.y});
        gridHeight_ = exchanged_ ? layout.grid.width : layout.grid.height;
        mask_ = mask;
    }

    void Paint() const {
        const CubicSpline outerUpper = FitLipContour(points_, kOuterUpperLip);
        const CubicSpline outerLower = FitLipContour(points_, kOuterLowerLip);
        const CubicSpline innerUpper = FitLipContour(points_, kInnerUpperLip);
        const CubicSpline innerLower = FitLipContour(points_, kInnerLowerLip);
        const bool open = IsOpen();

        // Fill checks rows but not columns, so x has to be kept inside the window here.
        const int32_t last = std::min(outerUpper.lastX(), window_.right() - 1);
        for (int32_t x = std::max(outerUpper.firstX(), window_.x); x <= last; ++x) {
            std::array<int32_t, 4> edges = {RowAt(outerUpper, x), RowAt(innerUpper, x), RowAt(innerLower, x),
                                            RowAt(outerLower, x)};
            if (!upperLipFirst_) std::ranges::reverse(edges);
            const auto [top, openingTop, openingBottom, bottom] = edges;
            if (open) {
                // Fill includes both ends. Edges at 10, 14, 18 and 24 set rows 10 to 12 and 19 to
                // 23 and leave the opening clear. Where the edges meet, `last` falls below `first`
                // and nothing is set.
                Fill(x, top, openingTop - 2);
                Fill(x, openingBottom + 1, bottom - 1);
            } else if (!(exchanged_ && upperLipFirst_) || bottom - top >= 3) {
                // Closed lips are one band, whose inner edges do not matter.
                Fill(x, top, bottom - 1);
            }
        }
    }

private:
    Point Oriented(Point point) const { return exchanged_ ? Point{point.y, point.x} : point; }

    // Measured towards the chin, wherever that lies.
    bool IsOpen() const {
        // Counted in grid pixels: a gap of 1 still passes for closed, 2 is open.
        const int32_t gap = points_[kInnerLowerLipCentre].y - points_[kInnerUpperLipCentre].y;
        return (upperLipFirst_ ? gap : -gap) > 1;
    }

    int32_t RowAt(const CubicSpline& contour, int32_t x) const {
        // Clamped in 64 bits before the cast narrows it. However far a spline swings, the first
        // and last rows of the grid stay unpainted.
        return static_cast<int32_t>(std::clamp<int64_t>(contour.EvaluateCubicSpline(x), 1, gridHeight_ - 2));
    }

    void Fill(int32_t x, int32_t first, int32_t last) const {
        for (int32_t y = std::max(first, window_.y); y <= std::min(last, window_.bottom() - 1); ++y) {
            const Point pixel = Oriented(Point{x, y} - window_.origin());
            mask_.At(pixel.x, pixel.y) = 255;
        }
    }

    bool exchanged_;
    bool upperLipFirst_;  // It has the smaller y.
    FacePoints points_;
    Rect window_;
    int32_t gridHeight_;
    Plane<uint8_t> mask_;
};

Result<OwnedPlane<uint8_t>> DrawLipMask(Allocator& allocator, const FacePoints& points, const LipLayout& layout) {
    ZEL_TRY_ASSIGN(auto mask, OwnedPlane<uint8_t>::CreateZeroed(allocator, layout.window.size()));
    LipPainter(points, layout, mask.view()).Paint();
    for (int pass = 0; pass < kSofteningPasses; ++pass) {
        // Blurs in place, with the rectangle moved into the window's coordinates.
        ZEL_TRY(BlurGrayRoi(allocator, mask.view(), RelativeTo(layout.softened, layout.window), kSofteningKernel));
    }
    return mask;
}

// U gets a tenth of the strength: lips turn redder, not more orange.
YuvCurves LipCurves(int64_t saturation) {
    // A saturation of 255 is full weight, 4096. One of 100 gives Y and V 1606 but U only 160; U is
    // divided by 10 first, so below 10 it gets nothing.
    const int64_t weightQ12 = saturation * 4096 / 255;
    return {WeighCurve(kLipCurves.y, weightQ12), WeighCurve(kLipCurves.u, saturation / 10 * 4096 / 255),
            WeighCurve(kLipCurves.v, weightQ12)};
}

ZelStatus ColorLips(const ZelImage& frame, const LipLayout& layout, Plane<const uint8_t> mask, uint32_t saturation) {
    const Rect window = AlignToChroma(Enlarged(layout.window, layout.scale), frame.format);
    // Cut to what the window covers, then counted from its corner, as the view and the mask are.
    const Rect lips = RelativeTo(Intersection(layout.lips, window), window);
    const ZelImage view = CropImage(frame, window);
    if (CurveRegion(view, lips).empty()) return ZEL_NO_CORRECTION;
    return ApplyCurvesMasked(view, lips, LipCurves(saturation),
                             mask.Crop(Reduced(Rect::Of(window.size()), layout.scale)));
}

ZelStatus SharpenLips(Allocator& allocator, const ZelImage& frame, const LipLayout& layout, Plane<const uint8_t> mask,
                      uint32_t amount) {
    const Rect lips = layout.lips;
    const int32_t kernel = lips.size().longerSide() / kLengthPerBlurPixel;
    const Rect maskPart = RelativeTo(AlignToChroma(Reduced(lips, layout.scale), frame.format), layout.window);
    // Small lips are their own blurred copy.
    if (amount == 0 || kernel < 2 || maskPart.empty()) return ZEL_OK;

    ZEL_TRY_ASSIGN(const auto blurred, ExtractChannelBlurred(allocator, frame, lips, kernel));
    // Identity curves make BlendRegionColor skip U and V, so only the sharpening changes anything.
    constexpr YuvCurves kUnchanged = {IdentityCurve(), IdentityCurve(), IdentityCurve()};
    return BlendRegionColor(frame, lips, kUnchanged, mask.Crop(maskPart), {blurred.view(), amount});
}

}  // namespace

ZelStatus ApplyLipsPerfect(Allocator& allocator, const ZelImage& frame, const CorrectionFace& face, uint8_t level,
                           const LipsPerfectTuning& tuning) {
    if (!IsWellFormed(frame)) return ZEL_INVALID_ARG;
    if (level == 0 || !HasBothEyes(face) || !HasEnoughLandmarks(face.points)) return ZEL_NO_CORRECTION;
    const auto saturation = SaturatingCast<uint32_t>(tuning.Lips_Saturation * static_cast<float>(level));
    // Held to 16 bits, so that doubling it below cannot overflow.
    const uint32_t sharpness = SaturatingCast<uint16_t>(tuning.Lips_Sharpness * static_cast<float>(level));

    ZEL_TRY_ASSIGN(const LipLayout layout, LayOut(frame, face.points));
    ZEL_TRY_ASSIGN(const auto mask, DrawLipMask(allocator, face.points, layout));
    // The first step that writes to the frame: a failure before it leaves the frame as it was, one
    // after it leaves the lips coloured.
    ZEL_TRY(ColorLips(frame, layout, mask.view(), saturation));
    // An amount of 255 adds the whole difference from the blurred luma. A sharpness of 51 arrives
    // as 102, which turns a luma of 120 over a blurred 100 into 128 at full mask weight.
    return SharpenLips(allocator, frame, layout, mask.view(), 2 * sharpness);
}

}  // namespace zel::cpudraw
