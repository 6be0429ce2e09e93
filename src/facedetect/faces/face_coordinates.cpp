/*
 * Converts the boxes and points that faces carry when the pixel scale changes, and derives the
 * region to work on from the boxes. FdRescaleFaces and FdRescaleTrackRoi form a pair that must be
 * called with the same shift, or the boxes do not return to working pixels. ResizeFaces instead
 * scales by the ratio of two image sizes, each axis on its own.
 */
#include "facedetect/faces/face_coordinates.h"

#include <optional>

#include "facedetect/boxes.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kSurroundings = 3170;  // Q10, of the box.

// Shared by both rescaling directions, so that a box scaled up is also scaled back.
std::array<Rect*, 5> BoxesOf(FdFace& face) {
    return {&face.box, &face.outRect, &face.prevBox, &face.eyeBox, &face.motion.predBox};
}

}  // namespace

void FdRescaleFaces(FaceList& faces, int shift) {
    for (FdFace& face : faces) {
        for (Rect* box : BoxesOf(face)) {
            *box = {box->x << shift, box->y << shift, box->width << shift, box->height << shift};
        }
        // `relative` is a share of the box and holds at either scale, so only the motion in pixels
        // is converted.
        Point& motion = face.motion.perFrame;
        motion = {motion.x << shift, motion.y << shift};
    }
}

void FdRescaleTrackRoi(FaceList& faces, int shift, Size workSize) {
    if (shift == 0) return;
    for (FdFace& face : faces) {
        for (Rect* box : BoxesOf(face)) *box = ToWorkingPixels(*box, shift, workSize);
        Point& motion = face.motion.perFrame;
        motion = {RoundShift(motion.x, shift), RoundShift(motion.y, shift)};
    }
}

void ResizeFaces(FaceList& faces, Size oldWorkSize, Size newWorkSize) {
    // Going from a width of 640 to 480 gives a factor of 768, which takes x = 100 to 75.
    const int32_t factorX = newWorkSize.width * kOneQ10 / oldWorkSize.width;
    const int32_t factorY = newWorkSize.height * kOneQ10 / oldWorkSize.height;
    const auto resized = [&](Point point) { return Point{MulQ10(point.x, factorX), MulQ10(point.y, factorY)}; };
    for (FdFace& face : faces) {
        for (Rect* box : {&face.rect, &face.box, &face.outRect, &face.prevBox, &face.eyeBox, &face.motion.predBox}) {
            *box = Rect::At(resized(box->origin()), {MulQ10(box->width, factorX), MulQ10(box->height, factorY)});
        }
        for (size_t index = 0; index < face.eyes.size(); ++index) {
            Eye& eye = face.eyes[index];
            for (Point* point : {&face.EyeCentre(index), &face.EyePoint(index), &eye.pixel, &eye.centrePixel}) {
                *point = resized(*point);
            }
            // The smoothers and the two rings below hold positions and lengths of the old size,
            // which must not be averaged with new ones. The roll ring holds angles and is kept.
            eye.pointSmoother.Reset();
            eye.centreSmoother.Reset();
        }
        face.distanceRing.Clear();
        face.boxRing.Clear();
    }
}

Rect RegionAroundFaces(const FaceList& faces, Size workSize, bool predicted) {
    std::optional<Rect> region;
    for (const FdFace& face : faces) {
        const Rect& box = predicted && face.motion.predBox.width != 0 ? face.motion.predBox : face.box;
        const Rect around = Widened(box, kSurroundings, workSize);
        region = region ? Union(*region, around) : around;
    }
    if (!region) return Rect::Of(workSize);
    // Edges move outwards to even values: 13 to 27 becomes 12 to 28. In an image of odd size that
    // can pass the border, hence the final intersection.
    const Rect even =
        Rect::FromEdges(region->x & ~1, region->y & ~1, (region->right() + 1) & ~1, (region->bottom() + 1) & ~1);
    return Intersection(even, Rect::Of(workSize));
}

}  // namespace zel::facedetect
