/*
 * Fits a box to the patch that matches a face's colour, then tests whether the result can still be
 * that face. In FitBoxToColour four edges take turns at moving one shared box by a line, each with
 * its own phase, until all have stopped. FdCheckFace compares size and shape first and reads
 * pixels only for boxes that pass. Anything outside the matcher's limit counts as no match.
 */
#include "facedetect/tracking/colour_box.h"

namespace zel::facedetect {
namespace {

// Q10 shares of matching pixels.
constexpr int32_t kLineMatch = 410;
constexpr int32_t kBoxMatch = 358;
constexpr int32_t kTinyBoxMatch = 179;

constexpr int32_t kMaxAreaChange = 3;  // From one frame to the next.
constexpr int32_t kMaxMissesByLuma = 20;
constexpr int32_t kMaxMissesFillingImage = 3;

// An edge first tries to grow and shrinks only if that first try fails. It never turns back, and
// growth ends at the bounds and shrinking at two lines, so it always comes to a stop.
class MovingEdge {
public:
    enum class Side { kTop, kBottom, kLeft, kRight };

    explicit MovingEdge(Side side) : side_(side) {}

    bool done() const { return phase_ == Phase::kDone; }

    void Step(const ColourMatcher& matcher, const Rect& bounds, Rect& box) {
        if (phase_ == Phase::kShrinking) {
            // Looks at the line one further in, so an edge already on the patch's border stays
            // where it is.
            const Rect smaller = Moved(box, -1);
            const bool shrinks = Across(box) > 2 && !matcher.Matches(EdgeLine(smaller), kLineMatch);
            if (shrinks) box = smaller;
            phase_ = shrinks ? Phase::kShrinking : Phase::kDone;
        } else if (!done()) {
            const Rect larger = Moved(box, 1);
            const bool grows = Outwards(larger) <= Outwards(bounds) && matcher.Matches(EdgeLine(larger), kLineMatch);
            if (grows) box = larger;
            phase_ = grows ? Phase::kGrowing : phase_ == Phase::kGrowing ? Phase::kDone : Phase::kShrinking;
        }
    }

private:
    enum class Phase { kUntried, kGrowing, kShrinking, kDone };

    bool horizontal() const { return side_ == Side::kTop || side_ == Side::kBottom; }
    int32_t Across(const Rect& box) const { return horizontal() ? box.height : box.width; }

    // The edge's position, counted in the direction in which it grows.
    int32_t Outwards(const Rect& box) const {
        return std::array{-box.y, box.bottom(), -box.x, box.right()}[static_cast<size_t>(side_)];
    }

    Rect Moved(Rect box, int32_t lines) const {
        (horizontal() ? box.height : box.width) += lines;
        // The opposite edge must stay put: y 10 and height 20 grow to y 9 and height 21, with the
        // bottom still at 30.
        if (side_ == Side::kTop) box.y -= lines;
        if (side_ == Side::kLeft) box.x -= lines;
        return box;
    }

    // The outermost row or column of the box.
    Rect EdgeLine(const Rect& box) const {
        if (horizontal()) return {box.x, side_ == Side::kTop ? box.y : box.bottom() - 1, box.width, 1};
        return {side_ == Side::kLeft ? box.x : box.right() - 1, box.y, 1, box.height};
    }

    Side side_;
    Phase phase_ = Phase::kUntried;
};

bool WithinFactor(int64_t a, int64_t b, int32_t factor) {
    return a <= b * factor && b <= a * factor;
}

}  // namespace

Rect FitBoxToColour(const ColourMatcher& matcher, const Rect& start, const Rect& bounds) {
    using enum MovingEdge::Side;
    std::array edges = {MovingEdge(kTop), MovingEdge(kBottom), MovingEdge(kLeft), MovingEdge(kRight)};
    Rect box = start;
    while (!std::ranges::all_of(edges, &MovingEdge::done)) {
        for (MovingEdge& edge : edges) edge.Step(matcher, bounds, box);
    }
    return box;
}

bool FdCheckFace(const WorkingGeometry& geometry, const ColourMatcher& matcher, const FdFace& face, const Rect& box) {
    const int32_t shorter = box.size().shorterSide();
    const int32_t longer = box.size().longerSide();
    if (shorter < geometry.minFaceSize / 2 || longer > 3 * geometry.maxFaceSize / 2) return false;
    // A shorter side of 20 allows a longer one of up to 49. An empty box fails here at the latest.
    if (longer >= 5 * shorter / 2) return false;

    const bool hasColour = matcher.face.colourValid;
    // Bounds the change against eyeBox, which the frame-to-frame test below would let add up:
    // without colour, an area of 1600 allows 800 to 3200.
    if (!WithinFactor(box.area(), face.eyeBox.area(), hasColour ? 4 : 2)) return false;
    const bool tiny = face.eyeBox.area() < kFaceWindowSize * kFaceWindowSize;
    if (!tiny && !WithinFactor(box.area(), face.prevBox.area(), kMaxAreaChange)) return false;
    if (!matcher.Matches(box, tiny ? kTinyBoxMatch : kBoxMatch)) return false;
    // KeepMissedFaces clears colourValid for the faces it follows, so this limit holds for them.
    if (!hasColour && face.misses > kMaxMissesByLuma) return false;

    const Size image = matcher.frame.image.luma.size();
    const bool fillsImage = box.width >= image.width - 1 || box.height >= image.height - 1;
    return !fillsImage || (matcher.face.lumaMid >= kVeryDarkLuma && face.misses <= kMaxMissesFillingImage);
}

}  // namespace zel::facedetect
