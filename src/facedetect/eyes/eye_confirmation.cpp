#include "facedetect/eyes/eye_confirmation.h"

#include "facedetect/eyes/confidence_curve.h"
#include "facedetect/faces/responses.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kScalePerPixel = 58254;  // 1024 / 18 in Q10.
constexpr int32_t kConfirmThreshold = 220;
constexpr int32_t kExcessPerScore = 102;  // Q10.
constexpr ConfidenceCurve kVideoCurve{81, 650, 2700, 218188};
constexpr ConfidenceCurve kStillCurve{61, 850, 1300, 78788};

int32_t SettleConfidence(ConfirmationRecord<3>& record, int32_t confidence) {
    record.history.Push(confidence);
    record.balance += confidence >= 1 ? 1 : -1;
    if (record.balance >= 1) return record.MeanConfidence();
    record.history.Clear();
    return kConfidenceFailed;
}

}  // namespace

int32_t FdConfirmEye(WindowContext windows, const Rect& box, bool video) {
    windows.SetScale(kEyeWindowSize, MulQ10(box.width, kScalePerPixel));
    const auto scoreAt = [&](Point corner) {
        return std::max(FdClassifyEyeWindow(windows, corner.x, corner.y, kEyeConfirmModel), 0);
    };
    const int32_t distance = std::max(RoundShift(windows.scale, 10) / 2, 1);
    int32_t sum = scoreAt(box.origin());
    for (const Point offset : kDiagonalNeighbours) sum += scoreAt(box.origin() + offset * distance);

    if (sum <= kConfirmThreshold) return kConfidenceFailed;
    return (video ? kVideoCurve : kStillCurve)(MulQ10(sum - kConfirmThreshold, kExcessPerScore));
}

void ConfirmEyes(const WindowContext& windows, const EyeBoxes& boxes, bool video, FdFace& face) {
    for (size_t eye = 0; eye < boxes.size(); ++eye) {
        ConfirmationRecord<3>& record = face.eyes[eye].confirmation;
        const Rect& box = boxes[eye];
        face.EyeConfidence(eye) = box.empty() ? 0 : SettleConfidence(record, FdConfirmEye(windows, box, video));
        record.LimitBalance();
    }
    // A missing eye leaves the verdict to the other.
    const int32_t first = face.eyeConfidence1;
    const int32_t second = face.eyeConfidence2;
    face.eyeConfidence = first == 0 ? second : second == 0 ? first : std::max(first, second);
}

}  // namespace zel::facedetect
