#include "facedetect/tracking/missed_faces.h"

#include <cstdlib>

#include "facedetect/boxes.h"
#include "facedetect/faces/merge_faces.h"
#include "facedetect/tracking/colour_box.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kLeastAspectPercent = 80;
// For these frames a box that moves by less than this Q10 part of its side keeps its size.
constexpr int32_t kHoldSizeMisses = 10;
constexpr int32_t kHoldSizeMotion = 154;

constexpr int64_t kPixel = 1 << 16;

// One axis of a box.
template <typename Length>
struct Extent {
    Length start;
    Length length;
};

Rect ClipToLimit(const Rect& box, const Rect& limit) {
    return Intersection(box, {limit.x, limit.y, limit.width - 1, limit.height - 1});
}

// Shortens a side to 1.25 times the other one, as near to the old centre as the patch allows.
Extent<int32_t> LimitAspect(Extent<int32_t> patch, int32_t otherSide, int32_t oldCentre) {
    const int32_t length = otherSide * 100 / kLeastAspectPercent;
    const int32_t start = std::max(oldCentre - length / 2, patch.start);
    return {std::min(start, patch.start + patch.length - length), length};
}

// The start of a square that keeps to the old centre as far as it can without leaving the patch.
int32_t PullTowards(int32_t oldCentre, Extent<int32_t> patch, int32_t side, int32_t start) {
    const int32_t lowest = patch.start + side / 2;
    const int32_t highest = patch.start + patch.length - 1 - side / 2;
    return lowest <= highest ? std::clamp(oldCentre, lowest, highest) - side / 2 : start;
}

Rect SquareInPatch(const Rect& box, const Rect& patch, Point oldCentre) {
    const int32_t side = box.size().shorterSide();
    Point corner = box.origin() + Point{(box.width - side) / 2, (box.height - side) / 2};
    if (patch.width > patch.height) corner.x = PullTowards(oldCentre.x, {patch.x, patch.width}, side, corner.x);
    if (patch.height > patch.width) corner.y = PullTowards(oldCentre.y, {patch.y, patch.height}, side, corner.y);
    return Square(corner, side);
}

// Gives a patch of the face's colour the shape of a face.
Rect ShapeLikeFace(const FdContext& context, const FdFace& face, const Rect& patch) {
    const Rect& old = face.box;
    Rect box = patch;
    if (patch.height * 100 < patch.width * kLeastAspectPercent) {
        const auto [x, width] = LimitAspect({patch.x, patch.width}, patch.height, old.centre().x);
        box = {x, box.y, width, box.height};
    } else if (patch.width * 100 < patch.height * kLeastAspectPercent) {
        const auto [y, height] = LimitAspect({patch.y, patch.height}, patch.width, old.centre().y);
        box = {box.x, y, box.width, height};
    }
    box = ClipToLimit(box, context.takenRegion());
    if (!context.settings.Has(kFdModeUnsquaredMissed) && OverlapArea(box, old) > 0) {
        box = SquareInPatch(box, patch, old.centre());
    }

    const Point motion = box.centre() - old.centre();
    const bool nearlyStill = std::abs(motion.x) <= MulQ10(old.width, kHoldSizeMotion) &&
                             std::abs(motion.y) <= MulQ10(old.height, kHoldSizeMotion);
    if (face.misses < kHoldSizeMisses && nearlyStill) box = old.MovedBy(motion);
    return Intersection(box, context.images.current.workImage.bounds());
}

// Twice as long about the same middle, pushed to stay two pixels inside the limit.
Extent<int64_t> Doubled(Extent<int64_t> extent, Extent<int32_t> limit) {
    const int64_t length = 2 * extent.length;
    const int64_t start = extent.start - kTemplateSamples / 2 * (extent.length / kTemplateSamples);
    const int64_t lastStart = (limit.start + limit.length - 2) * kPixel - length;
    return {std::max(std::min(start, lastStart), (limit.start + 2) * kPixel), length};
}

FineRect KeptInside(FineRect rect, const Rect& limit) {
    rect.x = std::max(std::min(rect.x, (limit.right() - 3) * kPixel), limit.x * kPixel);
    rect.y = std::max(std::min(rect.y, (limit.bottom() - 3) * kPixel), limit.y * kPixel);
    rect.width = std::min(rect.width, (limit.right() - 1) * kPixel - rect.x);
    rect.height = std::min(rect.height, (limit.bottom() - 1) * kPixel - rect.y);
    return rect;
}

// Moves `rect` along one axis to where the stored profile fits best.
void ShiftToProfile(ConstWorkingImage image, const FdTemplate& stored, const Rect& limit, FineRect& rect) {
    FdTemplate wider;
    if (stored.orientation == FdTemplate::Orientation::kColumns) {
        const auto [x, width] = Doubled({rect.x, rect.width}, {limit.x, limit.width});
        FdBuildTemplate(image, &wider, nullptr, {2 * kTemplateSamples, kTemplateSamples},
                        KeptInside({x, rect.y, width, rect.height}, limit));
    } else {
        const auto [y, height] = Doubled({rect.y, rect.height}, {limit.y, limit.height});
        FdBuildTemplate(image, nullptr, &wider, {kTemplateSamples, 2 * kTemplateSamples},
                        KeptInside({rect.x, y, rect.width, height}, limit));
    }
    FdMatchTemplate(stored, wider, rect);
}

// Follows the face's profiles from `start`, if it has any, and takes new ones there. Returns the face's box.
Rect FollowProfiles(ConstWorkingImage image, FdFace& face, const Rect& start, const Rect& limit) {
    const Rect clipped = ClipToLimit(start, limit);
    const int64_t side = clipped.size().shorterSide() * kPixel;
    FineRect rect{clipped.x * kPixel, clipped.y * kPixel, side, side};

    auto& [columns, rows] = face.templates;
    Rect box = face.box;
    if (columns.valid() && rows.valid()) {
        for (const FdTemplate* stored : {&columns, &rows, &columns}) ShiftToProfile(image, *stored, limit, rect);
        rect = KeptInside(rect, limit);
        const auto whole = [](int64_t fine) { return static_cast<int32_t>(fine >> 16); };
        box = {whole(rect.x), whole(rect.y), whole(rect.width), whole(rect.height)};
    }
    FdBuildTemplate(image, &columns, &rows, {kTemplateSamples, kTemplateSamples}, rect);
    return box;
}

// The profiles give the place; the size lies between theirs and the colour box's.
Rect Reconcile(const Rect& profileBox, const Rect& colourBox, const Rect& image) {
    const int32_t side = (profileBox.width + (colourBox.width + colourBox.height) / 2 + 1) / 2;
    const Point centre = profileBox.centre();
    return Intersection(Square({(2 * centre.x - side) / 2, (2 * centre.y - side) / 2}, side), image);
}

bool MayStayUnseen(const FdContext& context, const FdFace& face) {
    const bool difficultLight = context.images.current.frameStats.toneCurve != kNoToneCurve;
    const bool foundOnlyOnce = face.age == static_cast<uint32_t>(face.misses);
    return face.misses <= context.settings.missLimit * (difficultLight ? 2 : 1) && !context.faceAdded && !foundOnlyOnce;
}

// False when the face is to be given up.
bool FollowByColour(FdContext& context, FdFace& face) {
    const FrameSet& frame = context.images.current;
    const Rect limit = context.takenRegion();
    // A missed face is followed by its luma alone.
    ColourMatcher matcher{{frame.workImage.view()}, face.statistics, limit};
    matcher.face.colourValid = false;

    const Rect start = face.motion.predBox.width != 0 ? face.motion.predBox : face.box;
    const Rect patch = FitBoxToColour(matcher, start, frame.searchRectB);
    if (!FdCheckFace(context.geometry, matcher, face, ClipToLimit(patch, limit))) {
        face.hits = 1;
        return MayStayUnseen(context, face);
    }

    const Rect colourBox = ShapeLikeFace(context, face, patch);
    const Rect profileBox = FollowProfiles(frame.workImage.view(), face, start, limit);
    if (FdCheckFace(context.geometry, matcher, face, profileBox)) {
        face.box = Reconcile(profileBox, colourBox, frame.workImage.bounds());
    } else {
        face.box = colourBox;
        face.templates = {};
    }
    return true;
}

}  // namespace

bool KeepMissedFaces(FdContext& context, bool cancelled) {
    FaceList missed(context.heap);
    for (FdFace& face : context.faces) {
        if (face.misses >= 1) missed.Adopt(face);
    }
    for (FdFace& face : missed) {
        if (cancelled) break;
        if (context.settings.Has(kFdModeKeepMissed)) {
            if (FollowByColour(context, face)) {
                FdMergeFace(context.faces, face, context.settings);
            } else {
                missed.Erase(face);
            }
        }
        cancelled = context.call.ReportProgress();
    }
    context.faces.AdoptAll(missed);
    return cancelled;
}

}  // namespace zel::facedetect
