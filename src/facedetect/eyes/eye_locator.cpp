#include "facedetect/eyes/eye_locator.h"

#include "facedetect/boxes.h"
#include "facedetect/eyes/eye_confirmation.h"
#include "facedetect/eyes/eye_geometry.h"
#include "facedetect/eyes/eye_points.h"
#include "facedetect/faces/face_crop.h"
#include "facedetect/image/resample.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kCropPixelsAcrossArea = 114;
constexpr int32_t kSideMargin = 51;  // Q10, of the area's width, left and right.

// Q10 factors that give FdEyeSmoother the same scale from either measure.
constexpr int32_t kScalePerEyeDistance = 614;
constexpr int32_t kScalePerBoxWidth = 307;

// How the eye crop lies in the image.
class EyeCropFrame {
public:
    EyeCropFrame(const Rect& area, int32_t roll)
        : area_(area), roll_(roll), zoom_(kCropPixelsAcrossArea * kOneQ10 / area.width) {}

    Size faceSize() const {
        return {MulQ10(area_.width + MulQ10(area_.width, 2 * kSideMargin), zoom_), MulQ10(area_.height, zoom_)};
    }
    Size cropSize() const { return {(faceSize().width + 1) & ~1, (faceSize().height + 1) & ~1}; }

    CropPlacement placement() const {
        return {
            .angle = roll_,
            .start = {area_.x - MulQ10(area_.width, kSideMargin), area_.y},
            .centre = area_.centre(),
            .scale = area_.width * kOneQ10 / kCropPixelsAcrossArea,
        };
    }

    // To Q10 image pixels. A point that was not located stays (0, 0).
    Point ToImage(Point point) const {
        if (point.x == 0 || point.y == 0) return {};
        const auto unzoom = [&](int32_t value) { return static_cast<int32_t>((int64_t{value} << 15) / zoom_ * 32); };
        const Point fromCorner{unzoom(point.x) - kSideMargin * area_.width, unzoom(point.y)};
        return CentreQ10(area_) + Turned(fromCorner - CentreQ10(Rect::Of(area_.size())), roll_);
    }

private:
    Rect area_;
    int32_t roll_;
    int32_t zoom_;  // Crop pixels per image pixel, Q10.
};

// In Q10 image pixels.
struct MeasuredEye {
    Point centre;
    Point point;
    bool refined = false;  // The point is the iris and not just the centre again.
};
using MeasuredEyes = std::array<MeasuredEye, 2>;

Result<MeasuredEyes> MeasureEyes(FdContext& context, FdFace& face, const EyeCropFrame& frame) {
    ZEL_TRY_ASSIGN(const FaceCrop crop, FaceCrop::Create(context.heap, frame.cropSize()));
    FdRotateCrop(context.images.finestLuma(), crop.pixels(), frame.placement());
    const FdFrameStats& stats = context.images.current.frameStats;
    WindowContext windows = context.NewWindowContext(stats);
    crop.Integrate(ToneCurveFor(crop.MiddleLuma(), face.statistics.unevenLight, stats.toneCurve), windows);

    const bool video = context.settings.video();
    EyeCandidates candidates(context.heap);
    FindEyeCandidates(windows, frame.faceSize(), {.video = video, .stopEarly = face.fromTracking}, candidates);
    ZEL_TRY_ASSIGN(const EyeBoxes strongest, VoteForEyes(context.heap, candidates, frame.faceSize()));
    const EyeBoxes boxes = AssignEyeSlots(strongest, face.yaw, frame.faceSize().width);
    if (context.settings.Has(kFdModeConfirmEyes)) ConfirmEyes(windows, boxes, video, face);

    const std::array<Point, 2> irises = RefineEyePoints(windows.integral, boxes, face.box.size().longerSide());
    MeasuredEyes eyes;
    for (size_t eye = 0; eye < eyes.size(); ++eye) {
        // The centre of a box in which the model has full confidence is better than the filter's point.
        const bool refined = irises[eye] != Point{} && face.EyeConfidence(eye) < kMaxConfidence;
        const Point centre = frame.ToImage(boxes[eye].centre());
        eyes[eye] = {centre, refined ? frame.ToImage(irises[eye]) : centre, refined};
    }
    return eyes;
}

void StoreEyes(FdFace& face, const MeasuredEyes& eyes) {
    for (size_t eye = 0; eye < eyes.size(); ++eye) {
        face.EyeCentre(eye) = eyes[eye].centre;
        face.EyePoint(eye) = eyes[eye].point;
        face.eyes[eye].centrePixel = ToWholePixels(eyes[eye].centre);
        face.eyes[eye].pixel = ToWholePixels(eyes[eye].point);
    }
}

MeasuredEyes FdSmoothEyes(FdFace& face, MeasuredEyes eyes) {
    const int32_t faceScale =
        face.eyeDistance != 0 ? kScalePerEyeDistance * face.eyeDistance : kScalePerBoxWidth * face.outRect.width;
    for (size_t index = 0; index < eyes.size(); ++index) {
        MeasuredEye& eye = eyes[index];
        eye.centre = face.eyes[index].centreSmoother.Smooth(eye.centre, faceScale, true);
        eye.point = face.eyes[index].pointSmoother.Smooth(eye.point, faceScale, !eye.refined);
    }
    return eyes;
}

}  // namespace

void FdLocateEyes(FdContext& context, FdFace& face, const Rect& area) {
    if (area.width <= kTooSmallToJudge) {
        if (context.settings.Has(kFdModeConfirmEyes)) {
            face.eyeConfidence = face.eyeConfidence1 = face.eyeConfidence2 = kConfidenceTooSmall;
        }
        return;
    }
    const Result<MeasuredEyes> eyes = MeasureEyes(context, face, EyeCropFrame(area, face.roll));
    if (!eyes.ok()) return;

    StoreEyes(face, *eyes);
    if (!context.settings.video()) return FdRollFromEyes(face);
    // The track remembers what was measured; what is reported comes from the smoothed points.
    FdRollFromTrackedEyes(face, true);
    StoreEyes(face, FdSmoothEyes(face, *eyes));
    FdRollFromTrackedEyes(face, false);
}

}  // namespace zel::facedetect
