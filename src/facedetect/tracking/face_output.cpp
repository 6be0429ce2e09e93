/*
 * Ends a video frame by turning tracked faces into reported ones. Each face is smoothed in image
 * pixels and scaled to working pixels, and only then are duplicates and faces explained by a
 * neighbour removed. The survivors get their ids, distances and new counters, so a face removed
 * here uses up no id. Age and misses must be raised last, because the earlier steps still read
 * this frame's values.
 */
#include "facedetect/tracking/face_output.h"

#include "facedetect/boxes.h"
#include "facedetect/faces/face_coordinates.h"
#include "facedetect/faces/merge_faces.h"
#include "facedetect/tracking/box_smoothing.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kDwarfingAreaRatio = 8;
constexpr int32_t kBodyHeights = 3;
constexpr int32_t kBodyWidth = 2560;  // Q10, of the face's, at the body's lower end.
constexpr uint32_t kDefaultFieldOfView = 63;
constexpr int32_t kMaxCountedMisses = 1 << 30;

// By the even-odd rule.
bool PolygonContains(std::span<const Point> corners, Point point) {
    // Counts the edges to the right of the point, an odd number meaning inside; `corners` must not
    // be empty.
    bool inside = false;
    Point from = corners.back();
    for (const Point to : corners) {
        // Ordering the ends by height gives the test below one sign for every edge. The lower end
        // is left out of the range, so a corner level with the point keeps the count right and
        // level edges never count.
        const auto [upper, lower] = from.y < to.y ? std::pair{from, to} : std::pair{to, from};
        const bool leftOfEdge =
            int64_t{point.x - upper.x} * (lower.y - upper.y) < int64_t{lower.x - upper.x} * (point.y - upper.y);
        if (point.y >= upper.y && point.y < lower.y && leftOfEdge) inside = !inside;
        from = to;
    }
    return inside;
}

// The body is a trapezium that starts at the top of the face and widens downwards.
bool BodyContains(const FdFace& face, Point point) {
    const Rect& head = face.outRect;
    // A face 100 wide gets a body 250 wide at the lower end, 75 more on each side.
    const int32_t flare = (MulQ10(head.width, kBodyWidth) - head.width) / 2;
    const int32_t bottom = head.y + kBodyHeights * head.height;
    std::array<Point, 4> corners = {
        {head.origin(), {head.right(), head.y}, {head.right() + flare, bottom}, {head.x - flare, bottom}}};
    // Turned about the face's centre, so that the body of a tilted head tilts with it.
    for (Point& corner : corners) corner = head.centre() + Turned(corner - head.centre(), face.angle);
    return PolygonContains(corners, point);
}

// A tiny face beside a large one is a part of that person, and so is a lost face on the body of a new one.
void SuppressExplainedFaces(FaceList& faces, Size image) {
    for (FdFace& face : faces) {
        if (face.score == 0) continue;
        const Rect& rect = face.outRect;
        // Near the left or top border the area is pushed in, not cut: x 20 and width 40 give 0 to
        // 120.
        const Point corner{std::max(rect.x - rect.width, 0), std::max(rect.y - rect.height, 0)};
        const Rect neighbourhood = CutBeforeFarBorders(Rect::At(corner, {3 * rect.width, 3 * rect.height}), image);
        for (FdFace& other : faces) {
            if (&other == &face || OverlapArea(neighbourhood, other.outRect) == 0) continue;
            // A 20 by 20 face goes when it is beside one of 60 by 60, as 3200 is below 3600.
            if (rect.area() * kDwarfingAreaRatio < other.outRect.area()) {
                face.score = 0;
            } else if (face.age == 0 && other.missedAtOutput && BodyContains(face, other.outRect.centre())) {
                other.score = 0;
            }
        }
    }
    faces.EraseIf([](const FdFace& face) { return face.score == 0; });
}

void EstimateDistances(const FdContext& context, FdFace& face) {
    const Settings& settings = context.settings;
    const Optics& optics = context.optics;
    const Size image = context.geometry.fullSize();
    const int64_t fieldOfView = optics.fieldOfView != 0 ? optics.fieldOfView : kDefaultFieldOfView;
    int64_t halfSize = face.rect.size().longerSide() / 2;
    if (optics.sizeFactor != 0) halfSize = RoundShift(halfSize * optics.sizeFactor, 16);

    face.distance = face.distanceSize = 0;
    if (settings.distanceFactor != 0 && settings.distanceDivisor != 0 && halfSize != 0) {
        const int64_t distance =
            image.longerSide() * fieldOfView * settings.distanceFactor / (settings.distanceDivisor * halfSize);
        face.distance = static_cast<int32_t>(std::min<int64_t>(distance, std::numeric_limits<int32_t>::max()));
        face.distanceSize = static_cast<int32_t>(halfSize);
    }

    const auto place = [&](const Eye& eye, Point pixel, Point& offset, int32_t& distance) {
        const auto scaled = [&](int32_t doubled) {
            // Doubled offsets avoid halving an odd image size, and adding halfSize rounds: 100
            // pixels right of the centre, with halfSize 50 and a field of view of 63, give (200 *
            // 63 + 50) / 100 = 126.
            return static_cast<int32_t>((doubled * fieldOfView + halfSize) / (2 * halfSize));
        };
        const bool known = eye.located() && halfSize != 0;
        // The vertical offset counts upwards. `scaled` divides by halfSize, so it may run only
        // when `known` holds.
        offset = known ? Point{scaled(2 * pixel.x - image.width), scaled(image.height - 2 * pixel.y)} : Point{};
        distance = known ? face.distance : 0;
    };
    const auto& [first, second] = face.eyes;
    place(first, first.centrePixel, face.eyeBoxOffset1, face.eyeBoxDistance1);
    place(second, second.centrePixel, face.eyeBoxOffset2, face.eyeBoxDistance2);
    place(first, first.pixel, face.eyePointOffset1, face.eyePointDistance1);
    place(second, second.pixel, face.eyePointOffset2, face.eyePointDistance2);
}

}  // namespace

void FinishFaces(FdContext& context) {
    FaceList& faces = context.faces;
    const WorkingGeometry& geometry = context.geometry;
    for (FdFace& face : faces) StabiliseFace(face, geometry.fullSize(), context.settings.rectSmoothing);
    FdRescaleTrackRoi(faces, geometry.shift, geometry.workSize);
    FdRemoveDuplicates(faces);
    SuppressExplainedFaces(faces, geometry.workSize);

    for (FdFace& face : faces) {
        if (face.id == 0) face.id = ++context.maxFaceId;
        // Of several new faces the last in the list sets the roll. Age must not have been raised
        // yet.
        if (face.age == 0) context.cycle.pendingRoll = face.angle;
        EstimateDistances(context, face);
        ++face.age;
        face.misses = std::min(face.misses + 1, kMaxCountedMisses);
    }
    context.faceCount = static_cast<uint32_t>(faces.Count());
    context.faceRoi = RegionAroundFaces(faces, geometry.workSize, true);
}

}  // namespace zel::facedetect
