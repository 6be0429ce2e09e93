/*
 * Matches faces by id and blends each box that moved little with its predecessor, box by box, so
 * that one eye can be smoothed while the other jumps.
 */
#include "cpuengine/face_smoothing.h"

#include <algorithm>
#include <cstdlib>

namespace zel::cpuengine {
namespace {

constexpr double kFaceJitter = 0.3;  // The change below which a box is smoothed, relative to its size.
constexpr double kEyeJitter = 0.2;
constexpr double kNewShare = 0.8;

void SmoothBox(const Rect& previous, double jitter, Rect& box) {
    // An eye box missing from either frame must not be blended; this also keeps the divisor below
    // from being 0.
    if (previous.empty() || box.empty()) return;
    const double change = std::abs(box.width - previous.width) + std::abs(box.height - previous.height) +
                          std::abs(box.x - previous.x) + std::abs(box.y - previous.y);
    // A box of 100 by 100 that moved by 30 both ways changes by 60 / 400 = 0.15, so a face is
    // smoothed.
    if (change / (box.width + box.height + previous.width + previous.height) >= jitter) return;

    for (int32_t Rect::*field : {&Rect::x, &Rect::y, &Rect::width, &Rect::height}) {
        // The fraction is dropped: 113 after 100 gives 110.4, stored as 110.
        box.*field = static_cast<int32_t>(kNewShare * (box.*field) + (1 - kNewShare) * (previous.*field));
    }
}

}  // namespace

void SmoothFaces(std::span<const CorrectionFace> previousFaces, std::span<CorrectionFace> faces) {
    for (CorrectionFace& face : faces) {
        const auto previous = std::ranges::find(previousFaces, face.id, &CorrectionFace::id);
        if (previous == previousFaces.end()) continue;
        SmoothBox(previous->rect, kFaceJitter, face.rect);
        SmoothBox(previous->eyes[0], kEyeJitter, face.eyes[0]);
        SmoothBox(previous->eyes[1], kEyeJitter, face.eyes[1]);
    }
}

}  // namespace zel::cpuengine
