#include "facedetect/eyes/eye_refinement.h"

#include <cstdlib>

#include "facedetect/boxes.h"
#include "facedetect/eyes/eye_locator.h"

namespace zel::facedetect {
namespace {

// A missed face is still examined for these frames, while its box keeps its area within this percentage.
constexpr int32_t kMaxMisses = 2;
constexpr int32_t kMaxAreaChange = 20;

constexpr int32_t kEyeBoxSide = 307;  // Q10, of the face.
constexpr int32_t kAreaWidening = 1126;

bool IsEligible(const FdFace& face) {
    if (face.misses == 0) return true;
    if (face.misses > kMaxMisses || face.eyeBox.empty()) return false;
    return std::abs(face.eyeBox.area() - face.box.area()) * 100 / face.eyeBox.area() <= kMaxAreaChange;
}

// The reported rectangle hangs on the centres of the eye boxes; this moves it over to the eye points.
Rect MovedToEyePoints(const FdFace& face, Size image) {
    Point offsets;
    for (const Eye& eye : face.eyes) {
        if (!eye.pointSmoother.hasOutput() || !eye.centreSmoother.hasOutput()) return face.outRect;
        offsets = offsets + eye.pointSmoother.output() - eye.centreSmoother.output();
    }
    return ClipToLastPixels(face.outRect.MovedBy({RoundShift(offsets.x, 11), RoundShift(offsets.y, 11)}), image);
}

// Around the eye's last point; without width when there is none.
Rect LastEyeBox(const Eye& eye, int32_t faceWidth, Size image) {
    const Point point = eye.pointSmoother.output();
    if (point.x == 0 || point.y == 0) return {};
    const auto start = [&](int32_t centre) {
        return std::max(RoundShift((kOneQ10 / 2 - kEyeBoxSide * faceWidth + 2 * centre) / 2, 10), 0);
    };
    return CutBeforeFarBorders(Square({start(point.x), start(point.y)}, MulQ10(faceWidth, kEyeBoxSide)), image);
}

Rect EyeSearchArea(const FdFace& face, Size lumaSize, Size image) {
    Rect area = MovedToEyePoints(face, lumaSize);
    // The steadied rectangle lags; once it has lost an eye, the tracked box takes over.
    const Rect first = LastEyeBox(face.eyes[0], area.width, image);
    const Rect second = LastEyeBox(face.eyes[1], area.width, image);
    const auto sticksOut = [&](const Rect& box) { return OverlapArea(box, area) < box.area(); };
    if (first.width != 0 && second.width != 0 && (sticksOut(first) || sticksOut(second))) area = face.box;

    area = Widened(area, kAreaWidening, image);
    return IsHalfFace(face.poseClass) ? RestoreCutSquare(area, Rect::Of(image), image) : area;
}

}  // namespace

void FdRefineByEyes(FdContext& context) {
    if (!context.settings.Has(kFdModeConfirmEyes) && !context.settings.Has(kFdModeLocateEyes)) return;
    const Size lumaSize = context.images.finestLuma().size();
    for (FdFace& face : context.faces) {
        if (!IsEligible(face)) continue;
        FdLocateEyes(context, face, EyeSearchArea(face, lumaSize, context.geometry.fullSize()));
        if (context.call.ReportProgress()) return;
    }
}

}  // namespace zel::facedetect
