/*
 * Slides windows over the places where half of a face may be out of view and adds a hit where the
 * summed response passes the threshold. ScanForHalfFaces walks through poses, halves and
 * positions; CornersFor bounds the positions for a half, and TryHalfWindow judges one position
 * with that half's classifier. The window context is a copy of the caller's, so changes to its
 * roll stay within the scan.
 */
#include "facedetect/search/border_scan.h"

#include <tuple>

#include "facedetect/image/resample.h"
#include "facedetect/search/scan_hits.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kLeastWindowPixels = 45;
constexpr std::array<Point, 8> kNeighbours = {{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}}};

// Where a window may start so that `half` of it lies in the region and, unless `anywhere`, the other sticks out.
Rect CornersFor(PoseClass half, const Rect& region, int32_t side, bool anywhere) {
    // Both axes start with the range of windows that lie inside the region; a case changes only
    // the axis along which its half is cut off.
    int32_t left = region.x + 1;
    int32_t top = region.y + 1;
    int32_t right = region.right() - side;
    int32_t bottom = region.bottom() - side;
    switch (half) {
        case PoseClass::kLeftHalf:
            // A window whose left half is in view sticks out on the right: with a right edge of
            // 640 and a side of 100, x runs from 541 to at most 589.
            if (!anywhere) left = right + 1;
            right = region.right() - side / 2;
            break;
        case PoseClass::kRightHalf:
            left -= side / 2;
            right = anywhere ? region.right() : region.x;
            break;
        case PoseClass::kTopHalf:
            if (!anywhere) top = bottom + 1;
            bottom = region.bottom() - side / 2;
            break;
        default:
            top -= side / 2;
            bottom = anywhere ? region.bottom() : region.y;
    }
    return Rect::FromEdges(left, top, right, bottom);
}

void TryHalfWindow(FdContext& context, const FrameSet& frame, WindowContext& windows, PoseClass half, Point corner) {
    const WindowClassifier classify = ClassifierOf(half);
    Responses responses;
    // The window itself must pass, skin test included, before its eight neighbours are tried.
    // Those count only through `responses`, so their return values are ignored.
    if (!Respond(windows, corner, kComputeNorm | kTestSkin, responses, classify)) return;
    const int32_t distance = NaturalStep(windows.windowPixels()) / 2;
    for (const Point offset : kNeighbours) {
        Respond(windows, corner + offset * distance, kSecondVariant | kComputeNorm, responses, classify);
    }
    if (responses.sum <= kDetectionThreshold) return;
    // A face that cannot be added does not end the search for others.
    std::ignore = AddScanHit(context, frame, responses, {.roll = windows.roll}, HalfOfUprightFace(half, windows.roll));
}

}  // namespace

void ScanForHalfFaces(FdContext& context, const FrameSet& frame, WindowContext windows, const Rect& region,
                      int32_t gridStep, std::span<const Pose> poses) {
    using enum PoseClass;
    const Settings& settings = context.settings;
    const bool anywhere = settings.Has(kFdModeHalfFacesAnywhere);
    if (windows.windowPixels() < kLeastWindowPixels || !(anywhere || settings.Has(kFdModeHalfFacesAtBorder))) return;

    const int32_t density = settings.video() ? 0 : std::max(settings.searchDensity, 0);
    // Density moves the step from the grid's at 0 to the unit step at 100: with steps of 8 and 2,
    // a density of 50 gives 8 + 50 * (2 - 8) / 100 = 5.
    const int32_t step = gridStep + density * (UnitStep(windows.scale) - gridStep) / 100;
    for (const Pose pose : poses) {
        if (pose.yaw != 0 || (!settings.video() && !IsRightAngle(pose.roll))) continue;
        for (const PoseClass half : {kLeftHalf, kRightHalf, kBottomHalf, kTopHalf}) {
            const Rect corners = CornersFor(half, region, windows.windowPixels(), anywhere);
            for (int32_t y = corners.y; y < corners.bottom(); y += step) {
                for (int32_t x = corners.x; x < corners.right() && !context.faceLimitReached(); x += step) {
                    // Set again for each window, because the context goes through classification
                    // by reference and its roll is read afterwards for the hit.
                    windows.roll = pose.roll;
                    TryHalfWindow(context, frame, windows, half, {x, y});
                }
            }
        }
    }
}

}  // namespace zel::facedetect
