// What the engine hands the landmark library for a face that its detector found, for the tools that take that road
// without the engine.
#pragma once

#include "landmarks/landmarks.h"
#include "zel/zel.h"

namespace corpus {

// The detector's square spans eyes and mouth; the engine grows it about its centre by 9/16 of its width.
inline zel::Rect GrowToWholeFace(const ZelRect& rect) {
    const int32_t growth = 9 * rect.width / 16;
    return {rect.x - growth / 2, rect.y - growth / 2, rect.width + growth, rect.height + growth};
}

inline zel::Point BoxCentre(const ZelRect& box) {
    return {box.x + box.width / 2, box.y + box.height / 2};
}

inline zel::FfdFaceInput DescribeDetected(const ZelFace& face) {
    return {.rect = GrowToWholeFace(face.rect),
            .roll = face.roll,
            .eye1 = BoxCentre(face.eyes[0]),
            .eye2 = BoxCentre(face.eyes[1]),
            .id = face.id,
            .yaw = face.yaw,
            .pitch = face.pitch};
}

}  // namespace corpus
