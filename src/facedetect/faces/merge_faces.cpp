/*
 * Settles which of two overlapping face records stays, for one given face or across a whole list.
 * FdMergeFace picks a single rival by overlap area, carries the track over when both boxes show
 * the same face, then erases or marks the loser. FdRemoveDuplicates walks the reported rectangles
 * pair by pair and lets age or strength decide. Marked records remain in the list until
 * EraseMarkedFaces runs.
 */
#include "facedetect/faces/merge_faces.h"

#include <cstdlib>

#include "facedetect/boxes.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kSlightOverlap = 15;  // Percent.
constexpr int32_t kDuplicateOverlap = 25;
// A face found this often may hold its place against a detection of a less fitting size, at a price.
constexpr uint32_t kEstablishedHits = 5;
constexpr uint32_t kHitsLostInContest = 2;

// `face` is skipped by address, so it may lie inside `faces` or outside. An overlap of 0 never
// qualifies, and of equal areas the earlier record stays.
FdFace* MostOverlapping(FaceList& faces, const FdFace& face) {
    FdFace* best = nullptr;
    int64_t bestArea = 0;
    for (FdFace& other : faces) {
        const int64_t area = OverlapArea(face.box, other.box);
        if (&other == &face || area <= bestArea) continue;
        best = &other;
        bestArea = area;
    }
    return best;
}

// Hits are added up while the remembered and smoothed values are replaced, so the heir carries on
// the old track; its own box and score stay as they are.
void InheritTrack(FdFace& heir, const FdFace& source, const Settings& settings) {
    heir.id = source.id;
    heir.age = source.age;
    heir.hits += source.hits;
    heir.prevBox = source.prevBox;
    heir.outRect = source.outRect;
    heir.boxRing = source.boxRing;
    heir.motion = source.motion;
    heir.roll = source.roll;
    heir.rollRing = source.rollRing;
    heir.eyeDistance = source.eyeDistance;
    heir.distanceRing = source.distanceRing;
    heir.distance = source.distance;
    heir.distanceSize = source.distanceSize;
    if (settings.Has(kFdModeVerify)) heir.verification.Inherit(source.verification);
    for (size_t eye = 0; eye < heir.eyes.size(); ++eye) {
        heir.eyes[eye].pointSmoother = source.eyes[eye].pointSmoother;
        heir.eyes[eye].centreSmoother = source.eyes[eye].centreSmoother;
        if (settings.Has(kFdModeConfirmEyes)) heir.eyes[eye].confirmation.Inherit(source.eyes[eye].confirmation);
    }
}

// Both boxes are measured against the eye box of `face`: with an eye width of 40, its own 44 x 44
// misses by 4 and a rival of 60 x 60 by 20, so `face` stays.
bool HoldsItsPlace(const FdFace& face, const FdFace& rival, const Settings& settings) {
    const auto misfit = [&](const Rect& box) { return std::abs((box.width + box.height) / 2 - face.eyeBox.width); };
    return settings.Has(kFdModeKeepMissed) && face.hits >= kEstablishedHits && misfit(face.box) < misfit(rival.box);
}

bool Outlives(const FdFace& face, const FdFace& duplicate) {
    if (face.age != duplicate.age && face.misses == duplicate.misses) return face.age > duplicate.age;
    return face.score * face.outRect.area() >= duplicate.score * duplicate.outRect.area();
}

}  // namespace

FdFace* FdMergeFace(FaceList& faces, FdFace& face, const Settings& settings, MergeOptions options) {
    FdFace* const other = MostOverlapping(faces, face);
    if (!other) return nullptr;
    if (options.ignoreSlightOverlap && !OverlapExceedsEither(face.box, other->box, kSlightOverlap)) return nullptr;

    FdFace* winner = other;
    FdFace* loser = &face;
    if (OverlapExceedsBoth(face.box, other->box, kSameFaceOverlap)) {
        if (options.onlyMark && other->yaw != 0) std::swap(winner, loser);
        InheritTrack(*winner, *loser, settings);
    } else if (HoldsItsPlace(face, *other, settings)) {
        // HoldsItsPlace asked for at least 5 hits, so 3 or more are left and the count cannot fall
        // below zero.
        face.hits -= kHitsLostInContest;
        std::swap(winner, loser);
    }

    if (options.onlyMark) {
        loser->MarkForRemoval();
    } else {
        faces.Erase(*loser);
    }
    return winner;
}

void EraseMarkedFaces(FaceList& faces) {
    faces.EraseIf(&FdFace::marked);
}

void FdRemoveDuplicates(FaceList& faces) {
    for (FdFace& first : faces) {
        for (FdFace& second : faces) {
            // A loser is marked at once and so cannot beat others later in the walk. Erasing waits
            // until both loops are done, as it would disturb them.
            if (&first == &second || first.marked() || second.marked()) continue;
            if (!OverlapExceedsEither(first.outRect, second.outRect, kDuplicateOverlap)) continue;
            (Outlives(first, second) ? second : first).MarkForRemoval();
        }
    }
    EraseMarkedFaces(faces);
}

}  // namespace zel::facedetect
