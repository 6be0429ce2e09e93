/*
 * Cuts a small upright crop around each face, scores it with the verification model and keeps a
 * running record of the verdicts. FdVerifyFaces writes the raw result of this call into the face's
 * confidence and its record; SettleConfidence then replaces that value by the one to report, so it
 * must run afterwards. Confidence doubles as a marker in between: the too-small value set here is
 * what tells SettleConfidence to wipe the record.
 */
#include "facedetect/eyes/verification.h"

#include "facedetect/eyes/confidence_curve.h"
#include "facedetect/eyes/eye_geometry.h"
#include "facedetect/faces/face_crop.h"
#include "facedetect/faces/responses.h"
#include "facedetect/image/resample.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kMaxMotion = 205;  // Q10, of the box's width in a frame: a faster face is too blurred.
constexpr int32_t kSteadyTolerance = 154;
constexpr int32_t kLeastEyeBasedWidth = 30;
constexpr int32_t kMissesToForget = 4;

constexpr int32_t kCropSide = 22;
constexpr int32_t kCropMargin = 3;  // In window units.
constexpr Point kCentred{4, 4};
constexpr int32_t kScales[] = {1024, 1126};

constexpr int32_t kFailBelow = 200;
constexpr int32_t kPassFrom = 400;
constexpr int32_t kScorePerPercent = 16;
constexpr ConfidenceCurve kVideoCurve{36, 1400, 800, 28288};
constexpr ConfidenceCurve kStillCurve{28, 1850, 700, 19088};

Rect VerifiedRect(const FdFace& face, Size image) {
    // The steadied rectangle counts only while it stays within about 15 percent (154 / 1024) of
    // the tracked box. A choice narrower than 30 pixels is returned as it is, without
    // FdTransformRect.
    const Rect& rect = IsWithin(face.outRect, face.box, kSteadyTolerance) ? face.outRect : face.box;
    return rect.width >= kLeastEyeBasedWidth ? FdTransformRect(face, rect, image) : rect;
}

CropPlacement PlaceCrop(const Rect& rect, int32_t roll, Size image) {
    const int32_t margin = kCropMargin * rect.width / kVerifyWindowSize;
    const Rect grown = rect.GrownBy(margin, margin);
    // At the near borders the area is shifted rather than cut: one 50 wide that starts at -5
    // becomes 0 to 50.
    const Rect area = CutBeforeFarBorders(Rect::At({std::max(grown.x, 0), std::max(grown.y, 0)}, grown.size()), image);
    return {
        .angle = roll,
        .start = area.origin(),
        .centre = area.origin() + Point{(area.width + 1) >> 1, (area.height + 1) >> 1},
        .scale = area.width * kOneQ10 / (kCropSide - 1),
    };
}

// The sum over five positions, at the better of two scales.
int32_t Score(WindowContext& windows) {
    // Negative responses count as zero, so one bad position cannot cancel the others.
    const auto scoreAt = [&](Point corner) { return std::max(FdClassifyVerifyWindow(windows, corner.x, corner.y), 0); };
    int32_t best = 0;
    for (const int32_t scale : kScales) {
        windows.SetScale(kVerifyWindowSize, scale);
        int32_t sum = scoreAt(kCentred);
        for (const Point offset : kDiagonalNeighbours) sum += scoreAt(kCentred + offset);
        best = std::max(best, sum);
    }
    return best;
}

// Below 200 is a failure, 200 to 399 is doubtful and leaves the balance alone, and 400 or more
// passes. A score of 720 enters the curve as (720 - 400) / 16 = 20; 400 itself would give 0 and is
// raised to 1.
void RecordVerdict(FdFace& face, int32_t score, bool video) {
    if (score < kFailBelow) {
        face.confidence = kConfidenceFailed;
        --face.verification.balance;
    } else if (score < kPassFrom) {
        face.confidence = 0;
    } else {
        face.confidence = (video ? kVideoCurve : kStillCurve)(std::max((score - kPassFrom) / kScorePerPercent, 1));
        ++face.verification.balance;
    }
    face.verification.history.Push(face.confidence);
}

void Verify(FdContext& context, Plane<const uint8_t> luma, const FdFrameStats& stats, FdFace& face) {
    const Rect rect = VerifiedRect(face, luma.size());
    if (rect.width <= kTooSmallToJudge) {
        face.confidence = kConfidenceTooSmall;
        return;
    }
    const Result<FaceCrop> crop = FaceCrop::Create(context.heap, {kCropSide, kCropSide});
    // Without memory for the crop the face keeps its earlier confidence and record.
    if (!crop.ok()) return;
    FdRotateCrop(luma, crop->pixels(), PlaceCrop(rect, face.roll, luma.size()));
    WindowContext windows = context.NewWindowContext(stats);
    windows.areaShift = context.geometry.areaShift;
    crop->Integrate(stats.toneCurve, windows);
    RecordVerdict(face, Score(windows), context.settings.video());
}

}  // namespace

void FdVerifyFaces(FdContext& context, Plane<const uint8_t> luma, const FdFrameStats& stats) {
    if (!context.settings.Has(kFdModeVerify)) return;
    for (FdFace& face : context.faces) {
        // Skipped faces keep their last verdict, and their record neither gains nor loses.
        if (face.misses != 0 || face.motion.relative.x > kMaxMotion) continue;
        Verify(context, luma, stats, face);
        face.verification.LimitBalance();
        // The history already holds the value from before this doubling and the cap. Negative
        // markers are left alone, so SettleConfidence still recognises them.
        if (!context.settings.video() && face.confidence > 0) face.confidence *= 2;
        face.confidence = std::min(face.confidence, kMaxConfidence);
    }
}

void SettleConfidence(FdFace& face, bool video) {
    ConfirmationRecord<7>& record = face.verification;
    if (face.confidence == kConfidenceTooSmall || face.misses >= kMissesToForget) {
        face.confidence = 0;
        record = {};
    } else if (video) {
        // A still skips this branch and reports its single verdict. In video a zero balance
        // reports doubt, whatever the mean would be.
        face.confidence = record.balance > 0 ? record.MeanConfidence() : record.balance == 0 ? 0 : kConfidenceFailed;
        // Drops the earlier values so that they do not enter the mean once the balance is positive
        // again. The balance itself stays negative and has to be earned back.
        if (record.balance < 0) record.history.Clear();
    }
}

}  // namespace zel::facedetect
