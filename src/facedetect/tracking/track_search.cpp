/*
 * Looks for one face near its last place by running a classifier over windows of three sizes. For
 * each size, the window corners are visited in rings from the middle outwards, and the responses
 * are summed until they reach the detection threshold. The first size that gets there ends the
 * search; if none does, the sums of all sizes together may still make a face.
 */
#include "facedetect/tracking/track_search.h"

#include "facedetect/context.h"
#include "facedetect/square_rings.h"

namespace zel::facedetect {
namespace {

// Applies to the sum over all sizes: many weak responses do not make a face unless one of them
// scored at least this much.
constexpr int32_t kLeastBestScore = 2;

constexpr ClassifyFlags kCoarseFlags = kComputeNorm | kNoProbing;
constexpr ClassifyFlags kFineFlags = kSecondVariant | kComputeNorm | kNoProbing;

void SetWindowSide(WindowContext& windows, int32_t side) {
    // The division rounds down, so 1 is added to keep the scaled window from falling short of
    // `side`.
    windows.SetScale(kFaceWindowSize, side * kOneQ10 / kFaceWindowSize + 1);
}

Rect CornersAround(Point centre, int32_t side, const Rect& region) {
    // A side of 40 around x = 100 gives a play of 10, so the corners run from 70 to 90 with 80 in
    // the middle, unless the region cuts them off.
    const int32_t play = side / 4;
    const int32_t left = std::max(centre.x - side / 2 - play, region.x + 1);
    const int32_t top = std::max(centre.y - side / 2 - play, region.y + 1);
    return Rect::FromEdges(left, top, std::min(left + 2 * play + 1, region.right() - side),
                           std::min(top + 2 * play + 1, region.bottom() - side));
}

// Coarsely from the middle outwards, and finely around the first response. True once they add up to a face.
bool SearchOneSize(WindowContext& windows, Point centre, const TrackAttempt& attempt, Responses& responses) {
    const WindowClassifier classify = ClassifierOf(attempt.poseClass);
    const int32_t side = windows.windowPixels();
    const Rect corners = CornersAround(centre, side, windows.searchRect);
    const Point middle{corners.x + (corners.width - 1) / 2, corners.y + (corners.height - 1) / 2};
    const auto isFace = [&] { return responses.sum >= kDetectionThreshold; };

    return SearchInSquareRings(middle, std::max(NaturalStep(side), attempt.leastStep), corners, [&](Point corner) {
        if (!Respond(windows, corner, kCoarseFlags, responses, classify)) return false;
        // A fine search is worth its cost only around the first response. After that, further
        // coarse responses just add to the sum, and returning false lets the rings go on.
        if (isFace() || responses.count > 1) return isFace();
        return SearchInSquareRings(corner, UnitStep(windows.scale), corners, [&](Point near) {
            return Respond(windows, near, kFineFlags, responses, classify) && isFace();
        });
    });
}

// A face that comes closer keeps responding at its old size, so the box would never grow without this.
void TryLarger(WindowContext& windows, WindowClassifier classify, Responses& responses) {
    const int32_t side = MulQ10(responses.best.width, kLargerFace);
    const int32_t margin = (side - responses.best.width) / 2;
    // Keeps the centre in place: a best width of 100 grows to 118, so the corner moves out by 9
    // pixels. The caller returns the face whether or not the larger window responds.
    const Point corner = responses.best.origin() - Point{margin, margin};
    SetWindowSide(windows, side);
    if (!Respond(windows, corner, kFineFlags, responses, classify)) return;
    for (const Point offset : kCrossNeighbours) {
        Respond(windows, corner + offset * UnitStep(windows.scale), kFineFlags, responses, classify);
    }
}

}  // namespace

std::optional<Responses> FdTrackSearch(WindowContext windows, const Rect& box, const TrackAttempt& attempt) {
    windows.roll = attempt.pose.roll;
    windows.yaw = attempt.pose.yaw;

    Responses allSizes;
    // A box 50 pixels wide is tried at 50, 59 and 42.
    for (const int32_t factor : {kOneQ10, kLargerFace, kSmallerFace}) {
        const int32_t side = MulQ10(box.width, factor);
        if (side < kFaceWindowSize) continue;
        SetWindowSide(windows, side);
        // Sum and count start afresh for each size, while the best response so far is carried
        // along to be compared across sizes.
        Responses responses{.bestScore = allSizes.bestScore, .best = allSizes.best};
        if (SearchOneSize(windows, box.centre(), attempt, responses)) {
            if (factor == kOneQ10) TryLarger(windows, ClassifierOf(attempt.poseClass), responses);
            return responses;
        }
        allSizes = {allSizes.sum + responses.sum, allSizes.count + responses.count, responses.bestScore,
                    responses.best};
    }
    if (allSizes.bestScore < kLeastBestScore || allSizes.sum < kDetectionThreshold) return std::nullopt;
    return allSizes;
}

}  // namespace zel::facedetect
