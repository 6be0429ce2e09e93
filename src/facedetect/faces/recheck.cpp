/*
 * Samples a suspected face into an upright crop and lets window classifiers decide whether it
 * stays. RecheckFace fills the crop, ties the window context to it and sets scale and yaw before
 * anything is judged. At an oblique angle Centre must first find enough support, and then moves
 * the box and replaces the score; after that IsRejected adds up the evidence against a face. Both
 * judge the centred window first, because its neighbours reuse the contrast worked out there.
 */
#include "facedetect/faces/recheck.h"

#include "facedetect/boxes.h"
#include "facedetect/cascade/window_classifiers.h"
#include "facedetect/faces/face_crop.h"
#include "facedetect/faces/responses.h"
#include "facedetect/image/resample.h"
#include "facedetect/image/sine.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kMargin = (kRejectCropSize - kFaceWindowSize) / 2;
constexpr Point kCentred{kMargin, kMargin};

constexpr int32_t kCentringThreshold = 300;
constexpr int32_t kFrontalRejection = 750;
constexpr int32_t kTurnedRejection = 250;
constexpr int32_t kWholeCropRejection = 300;

// Neighbouring windows share the contrast of the centred one.
constexpr ClassifyFlags kFirstWindow = kSecondVariant | kComputeNorm | kNoProbing;
constexpr ClassifyFlags kNeighbour = kSecondVariant | kNoProbing;

// Working pixels per crop pixel, Q16.
int64_t CropStep(const Rect& box) {
    return (int64_t{box.width} << 16) / kFaceWindowSize;
}

// Bilinear at a Q16 position.
uint8_t SampleLuma(Plane<const uint8_t> luma, int64_t x, int64_t y) {
    // The last column and row pass only with a zero fraction, where `right` is 0 and `lower`
    // equals `upper`, so nothing is read beyond the plane.
    if (x < 0 || y < 0 || x > int64_t{luma.width - 1} << 16 || y > int64_t{luma.height - 1} << 16) return kOutsideLuma;
    const auto weightX = static_cast<int32_t>(x & 0xffff) >> 6;
    const auto weightY = static_cast<int32_t>(y & 0xffff) >> 6;
    const uint8_t* upper = luma.Row(static_cast<int32_t>(y >> 16)) + (x >> 16);
    const uint8_t* lower = weightY != 0 ? upper + luma.stride : upper;
    const int32_t right = weightX != 0 ? 1 : 0;
    // Each of the two passes scales by 1024, hence the final shift by 20: halfway between 100 and
    // 200 the first gives 153600, which is 150 in Q10.
    const auto mix = [](int32_t from, int32_t to, int32_t weight) { return from * kOneQ10 + (to - from) * weight; };
    const int32_t mixed = mix(mix(upper[0], upper[right], weightX), mix(lower[0], lower[right], weightX), weightY);
    return static_cast<uint8_t>(RoundShift(mixed, 20));
}

// The rolled models are the weaker ones, so the upright model must see the face too.
bool Centre(WindowContext& windows, FdFace& face) {
    Responses responses;
    const auto judge = [&](Point corner, ClassifyFlags flags) { Respond(windows, corner, flags, responses); };
    judge(kCentred, kFirstWindow);
    for (const Point offset : {Point{-1, 1}, {-1, -1}, {1, 1}, {1, -1}}) judge(kCentred + offset, kNeighbour);
    // A missTolerance of -50 gives a strictness of 512 and raises the threshold from 300 to 450;
    // zero or more leaves it at 300.
    const int32_t strictness = std::max(-windows.missTolerance, 0) * kOneQ10 / 100;
    if (responses.sum < kCentringThreshold * (kOneQ10 + strictness) / kOneQ10) return false;

    // A copy, since the next two calls may change `best`. With the best window at offset (-1, 1)
    // they judge (0, 1) and (-1, 0).
    const Point corner = responses.best.origin();
    judge({kCentred.x, corner.y}, kNeighbour);
    judge({corner.x, kCentred.y}, kNeighbour);
    face.score = responses.sum;
    face.responses = responses.count;
    const Point offset = responses.best.origin() - kCentred;
    const auto toWorking = [&](int32_t pixels) {
        return static_cast<int32_t>(RoundShift(pixels * CropStep(face.box), 16));
    };
    face.box = face.box.MovedBy({toWorking(offset.x), toWorking(offset.y)});
    return true;
}

bool IsRejected(WindowContext& windows) {
    const int32_t limit = windows.yaw == 0 ? kFrontalRejection : kTurnedRejection;
    // Negative results count as 0, so no window can cancel the evidence of another. Once the limit
    // is reached the remaining windows are skipped.
    int32_t sum = std::max(FdClassifyWindowSmall(windows, kCentred.x, kCentred.y, kFirstWindow, false), 0);
    for (const Point offset : {Point{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}) {
        const Point corner = kCentred + offset;
        if (sum < limit) sum += std::max(FdClassifyWindowSmall(windows, corner.x, corner.y, kNeighbour, false), 0);
    }
    if (sum >= limit) return true;

    // The larger window needs a contrast of its own, hence kFirstWindow again below.
    windows.SetScale(kRejectCropSize, kUnitScale);
    return FdClassifyWindowSmall(windows, 0, 0, kFirstWindow, true) >= kWholeCropRejection;
}

}  // namespace

void SampleRecheckCrop(Plane<const uint8_t> luma, const Rect& box, int32_t roll, Plane<uint8_t> crop) {
    const int64_t cosStep = (FdCos(roll) * CropStep(box)) >> 16;
    const int64_t sinStep = (FdSin(roll) * CropStep(box)) >> 16;
    // Pixel centres lie at whole coordinates, so both centres and the offsets from them come in halves.
    const int64_t centreX = int64_t{2 * box.x + box.width - 1} << 16;
    // For y = 10 and a height of 4 the doubled centre is 23, which stands for 11.5; the shift by 1
    // after the rotation halves it again.
    const int64_t centreY = int64_t{2 * box.y + box.height - 1} << 16;
    for (int32_t row = 0; row < crop.height; ++row) {
        const int32_t down = 2 * row + 1 - crop.height;
        for (int32_t column = 0; column < crop.width; ++column) {
            const int32_t across = 2 * column + 1 - crop.width;
            crop.Row(row)[column] = SampleLuma(luma, (centreX + across * cosStep - down * sinStep) >> 1,
                                               (centreY + across * sinStep + down * cosStep) >> 1);
        }
    }
}

ZelStatus RecheckFace(Allocator& heap, Plane<const uint8_t> luma, uint32_t toneCurve, WindowContext windows,
                      FdFace& face) {
    ZEL_TRY_ASSIGN(const FaceCrop crop, FaceCrop::Create(heap, {kRejectCropSize, kRejectCropSize}));
    SampleRecheckCrop(luma, face.box, face.angle, crop.pixels());
    crop.Integrate(toneCurve, windows);
    windows.SetScale(kFaceWindowSize, kUnitScale);
    windows.yaw = face.yaw;

    // Centre changes `face` before IsRejected has its say, so a face that is turned down may come
    // back with a moved box and a new score.
    if (!IsRightAngle(face.angle) && !Centre(windows, face)) return ZEL_NOT_FOUND;
    return IsRejected(windows) ? ZEL_NOT_FOUND : ZEL_OK;
}

}  // namespace zel::facedetect
