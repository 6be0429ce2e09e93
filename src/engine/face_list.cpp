/*
 * Turns the caller's face records into the engine's faces and back. On the way in, ReadFaceList
 * takes records up to kMaxFaces, lets ReadFace bring their angles into range, and keeps those that
 * IsUsable accepts. On the way out, CopyFacesOut fills the caller's array in place. Neither checks
 * the list's count or array, so IsWellFormed has to pass first.
 */
#include "engine/face_list.h"

#include <algorithm>

#include "common/log.h"
#include "common/trigonometry.h"

namespace zel::engine {
namespace {

// No face reaches further from the origin than this many frames, which keeps kMaxFaceCoordinate at every scale.
constexpr int32_t kReachInFrames = 2;
constexpr int32_t kLowestPitch = -89;
constexpr int32_t kHighestPitch = 90;

Rect ToRect(const ZelRect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

ZelRect ToZelRect(const Rect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

// A hint is only a rectangle and a pose; its other fields may hold anything.
CorrectionFace ReadFace(const ZelFace& record, bool final) {
    // Yaw and roll wrap round, but pitch stops at its limits: 120 becomes 90. The id only changes
    // its sign type, and CopyFaceOut changes it back, so -1 returns as -1.
    CorrectionFace face{.id = static_cast<uint32_t>(record.id),
                        .rect = ToRect(record.rect),
                        .yaw = WrapDegrees(record.yaw),
                        .roll = WrapDegrees(record.roll),
                        .pitch = std::clamp(record.pitch, kLowestPitch, kHighestPitch)};
    if (!final) return face;
    std::ranges::transform(record.eyes, face.eyes.begin(), ToRect);
    std::ranges::transform(record.points, face.points.begin(), [](ZelPoint point) { return Point{point.x, point.y}; });
    return face;
}

// For a 640x480 frame the field runs from -1280 to 1280 across and from -960 to 960 down. That
// alone would admit a rectangle 2560 wide, hence the separate limit on width and height.
bool IsUsable(const CorrectionFace& face, Size frame) {
    const Size reach{kReachInFrames * frame.width, kReachInFrames * frame.height};
    const Rect field = Rect{}.GrownBy(reach.width, reach.height);
    const auto fits = [&](const Rect& rect) {
        return field.Contains(rect) && rect.width <= reach.width && rect.height <= reach.height;
    };
    // One eye box or point outside the field drops the whole face.
    return !face.rect.empty() && fits(face.rect) && std::ranges::all_of(face.eyes, fits) &&
           std::ranges::all_of(face.points, [&](Point point) { return field.Contains(point); });
}

// Leaves the record's reserved fields alone.
void CopyFaceOut(const CorrectionFace& face, ZelFace& record) {
    record.id = static_cast<int32_t>(face.id);
    record.rect = ToZelRect(face.rect);
    std::ranges::transform(face.eyes, record.eyes, ToZelRect);
    record.roll = face.roll;
    record.yaw = face.yaw;
    record.pitch = face.pitch;
    record.category = face.category;
    std::ranges::transform(face.points, record.points, [](Point point) { return ZelPoint{point.x, point.y}; });
}

}  // namespace

Faces ScaleFaces(Faces faces, const Scale& scale) {
    for (CorrectionFace& face : faces) face = scale(face);
    return faces;
}

bool IsWellFormed(const ZelFaceList& list) {
    return list.count == 0 || (list.count > 0 && list.faces);
}

bool IsFinal(const ZelFaceList& list) {
    return list.count == 0 || (list.flags & ZEL_FACES_FINAL);
}

GivenFaces ReadFaceList(const ZelFaceList* list, Size frame) {
    GivenFaces given;
    // Without a list `final` stays false and the detector seeks the faces; an empty list instead
    // settles that there are none.
    if (!list) return given;
    given.final = IsFinal(*list);
    // The cut comes before the test for usable faces, so a later record never takes the place of a
    // dropped one.
    const int32_t used = std::min(list->count, kMaxFaces);
    if (used > 0) ZEL_LOGV("Faces received:%d; used:%d", list->count, used);
    for (int32_t i = 0; i < used; ++i) {
        const CorrectionFace face = ReadFace(list->faces[i], given.final);
        if (!IsUsable(face, frame)) continue;
        given.faces.push_back(face);
    }
    return given;
}

void CopyFacesOut(const Faces& faces, const ZelFaceList& list) {
    // A negative count would become huge in this cast and no longer limit the copy.
    const size_t count = std::min(faces.size(), static_cast<size_t>(list.count));
    for (size_t i = 0; i < count; ++i) CopyFaceOut(faces[i], list.faces[i]);
}

}  // namespace zel::engine
