/*
 * Chooses the sizes for detection and for drawing, and carries geometry between them. The compound
 * overloads of Scale work on copies and build on the ones for points and rectangles; angles, ids
 * and categories pass through unchanged.
 */
#include "engine/frame_geometry.h"

#include "common/image.h"

namespace zel::engine {
namespace {

constexpr Size kVga{640, 480};
constexpr Size kHd{1280, 720};
constexpr Size kFullHd{1920, 1080};

int DetectionDivisor(Size frame) {
    const Size landscape{frame.longerSide(), frame.shorterSide()};
    // One side within VGA is enough: 1920x480 stays whole. Only exactly 1920x1080, in either
    // orientation, is divided by 3, giving 640x360; 1920x1088 is divided by 4.
    if (landscape.width <= kVga.width || landscape.height <= kVga.height) return 1;
    if (landscape == kFullHd) return 3;
    return landscape.width > kFullHd.width ? 8 : 4;
}

}  // namespace

Size DetectionSize(Size frame) {
    const int divisor = DetectionDivisor(frame);
    return AlignToChroma(Rect::Of({frame.width / divisor, frame.height / divisor}), ZEL_IMG_I420).size();
}

Size ProcessingSize(Size frame, uint32_t createFlags) {
    // Width and height are not swapped here as they are for detection, so a 720x1280 portrait
    // frame keeps its size.
    const bool halves = (createFlags & ZEL_FLAG_HALF_SIZE) && !(createFlags & ZEL_FLAG_STILL) &&
                        frame.width >= kHd.width && frame.height >= kHd.height;
    // Half of 1282 is no width for a 4:2:0 image.
    return halves ? AlignToChroma(Rect::Of({frame.width / 2, frame.height / 2}), ZEL_IMG_I420).size() : frame;
}

FacePoints Scale::operator()(FacePoints points) const {
    for (Point& point : points) point = (*this)(point);
    return points;
}

CorrectionFace Scale::operator()(CorrectionFace face) const {
    face.rect = (*this)(face.rect);
    for (Rect& eye : face.eyes) eye = (*this)(eye);
    face.points = (*this)(face.points);
    return face;
}

EyeRegionItem Scale::operator()(EyeRegionItem region) const {
    region.bounds = (*this)(region.bounds);
    region.centre = (*this)(region.centre);
    for (Point& corner : region.corners) corner = (*this)(corner);
    return region;
}

EyeCircleItem Scale::operator()(EyeCircleItem circle) const {
    circle.centre = (*this)(circle.centre);
    // A circle has one radius, so it follows the horizontal factor even if the vertical one
    // differs.
    circle.radius = X(circle.radius);
    return circle;
}

}  // namespace zel::engine
