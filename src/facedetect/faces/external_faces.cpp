/*
 * Rebuilds the context's face list around the faces that the caller hands in. The present faces
 * first move to a temporary list; each given face then takes over the record that overlaps it
 * most, with its history, or gets a fresh one. The remaining tracked faces come back last, so
 * under the face limit the caller's faces go first.
 */
#include "facedetect/faces/external_faces.h"

#include "facedetect/boxes.h"
#include "facedetect/faces/face_coordinates.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kMaxMissesToStay = 4;
// The yaws from which a face counts as a half profile and as a profile.
constexpr int32_t kHalfProfileYaw = 22;
constexpr int32_t kProfileYaw = 67;

// Works alike on both sides: -30 becomes -45, 66 becomes 45 and 67 becomes 90.
int32_t SnapYaw(int32_t yaw) {
    if (yaw < 0) return yaw <= -kProfileYaw ? -90 : yaw <= -kHalfProfileYaw ? -45 : 0;
    return yaw >= kProfileYaw ? 90 : yaw >= kHalfProfileYaw ? 45 : 0;
}

// A record that was matched has already left `tracked`, so two given faces cannot share one. On
// equal overlap the earlier record wins.
FdFace* MatchingFace(FaceList& tracked, const Rect& box) {
    FdFace* best = nullptr;
    for (FdFace& face : tracked) {
        if (!face.active() || !OverlapExceedsBoth(face.box, box, kSameFaceOverlap)) continue;
        if (!best || OverlapArea(face.box, box) > OverlapArea(best->box, box)) best = &face;
    }
    return best;
}

ZelStatus ImportFace(FdContext& context, FaceList& tracked, const FdExternalFace& external) {
    if (external.size != sizeof(FdExternalFace)) return ZEL_INVALID_ARG;
    // Raised before the box is tested, so the id of a face that is skipped below counts too.
    context.maxFaceId = std::max(context.maxFaceId, external.id);

    const Size workSize = context.geometry.workSize;
    const Rect box = ToWorkingPixels(external.rect, context.geometry.shift, workSize);
    if (box.empty()) return ZEL_OK;
    FdFace* face = MatchingFace(tracked, box);
    if (face) {
        // Only the id is replaced; box, pose and history stay those of the track.
        context.faces.Adopt(*face);
    } else {
        if (!Rect::Of(workSize).Contains(box)) return ZEL_OK;
        ZEL_TRY_ASSIGN(face, context.faces.Append());
        face->PlaceAt(box);
        face->roll = face->angle = FdSnapRoll(external.roll);
        face->yaw = SnapYaw(external.yaw);
        face->poseClass = PoseClassOfYaw(face->yaw);
        face->hits = face->score = kExternalScore;
    }
    face->id = external.id;
    ++context.faceCount;
    return ZEL_OK;
}

}  // namespace

ZelStatus ImportExternalFaces(FdContext& context, const FdExternalFace* chain) {
    FaceList tracked(context.heap);
    tracked.AdoptAll(context.faces);
    context.faceCount = 0;

    ZelStatus status = ZEL_OK;
    for (; chain && !context.faceLimitReached(); chain = chain->next) {
        status = ImportFace(context, tracked, *chain);
        // The steps below run even after a failure, so the tracked faces still return to the
        // context.
        if (status != ZEL_OK) break;
    }
    for (FdFace& face : tracked) {
        if (context.faceLimitReached() || face.misses > kMaxMissesToStay) continue;
        context.faces.Adopt(face);
        ++context.faceCount;
    }
    context.faceRoi = RegionAroundFaces(context.faces, context.geometry.workSize, false);
    return status;
}

}  // namespace zel::facedetect
