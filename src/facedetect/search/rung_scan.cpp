#include "facedetect/search/rung_scan.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "common/trigonometry.h"
#include "facedetect/boxes.h"
#include "facedetect/cascade/window_classifiers.h"
#include "facedetect/faces/responses.h"
#include "facedetect/search/border_scan.h"
#include "facedetect/search/grid_screen.h"
#include "facedetect/search/scan_grid.h"
#include "facedetect/search/scan_hits.h"

namespace zel::facedetect {
namespace {

// Q10 fractions.
constexpr int32_t kCoveredArea = 205;       // Of a window, by a tracked face.
constexpr int32_t kStillSkipOverlap = 205;  // Of a detection, that the walk of a still does not skip.
constexpr int32_t kRowStepWeight = 768;     // Rows follow the amount of skin less than columns do.

// A window that both variants of a model accept, with its neighbours.
struct Hit {
    Pose pose;  // As probing left it.
    Responses responses;
    bool accepted = false;
};

class RungWalk {
public:
    RungWalk(FdContext& context, const SearchArea& area, Rung rung, const ScanGrid& grid, std::span<const Pose> poses)
        : context_(context),
          frame_(area.frame),
          grid_(grid),
          poses_(poses),
          video_(context.settings.video()),
          windowsA_(area.windows),
          windowsB_(area.windows) {
        windowsA_.SetScale(kFaceWindowSize, rung.scaleA);
        windowsB_.SetScale(kFaceWindowSize, rung.scaleB);
        step_ = ChooseStep();
    }

    // From `start` until the walk has passed `end`.
    ZelStatus Run(Point start, Point end) {
        SkinBitmap skin;
        if (frame_.frameStats.skinGuided()) {
            ZEL_TRY_ASSIGN(skin, SkinBitmap::Create(context_.heap, grid_, start.y, windowsA_));
        }
        GridScreen screen(windowsA_, grid_.corners, start.y, step_, skin, poses_);
        for (Point at = start; at.y < grid_.corners.bottom(); at = {grid_.corners.x, at.y + step_.y}) {
            while (at.x < grid_.corners.right()) {
                if (at.y > end.y && at.x > end.x) {
                    context_.cycle.resume = ScanResume{windowsA_.scale, at};
                    return ZEL_OK;
                }
                at.x = skin.HasSkin(at) ? Visit(at, screen) : at.x + step_.x;
                if (stopped()) return status_;
            }
        }
        return ZEL_OK;
    }

private:
    bool stopped() const { return status_ != ZEL_OK || context_.faceLimitReached(); }

    // The less skin there is, the more finely it can be searched for the same cost.
    Point ChooseStep() const {
        const FdFrameStats& stats = frame_.frameStats;
        if (!stats.skinGuided()) return {grid_.step, grid_.step};
        const int32_t unit = UnitStep(windowsA_.scale);
        const auto stepFor = [&](int32_t skinShare) {
            return std::max({unit, context_.call.steps.Fine(), unit + MulQ10(grid_.step - unit, skinShare)});
        };
        const int32_t skinShare = stats.skinRatio / (video_ ? 1 : static_cast<int32_t>(stats.skinSelector));
        return {stepFor(skinShare), stepFor(MulQ10(skinShare, kRowStepWeight))};
    }

    // Tries every pose at one position. Returns the column at which the walk goes on.
    int32_t Visit(Point at, GridScreen& screen) {
        if (const FdFace* face = CoveringFace(at)) {
            return std::max(grid_.ColumnAtOrBeyond(face->box.right() - 1), at.x + step_.x);
        }
        PoseMask promising = screen.At(at);
        if (promising == 0) return at.x + step_.x;
        for (const Pose pose : poses_) {
            if (!(promising & PoseMaskOf(pose.roll, pose.yaw))) continue;
            const std::optional<Hit> hit = Judge(at, pose);
            if (!hit) {
                if (windowsA_.cachedNorm == kNoNorm) break;  // The contrast is the same at every pose.
                continue;
            }
            if (!hit->accepted) return RescanCell(at, hit->pose);
            at.x = Accept(*hit, at.x);
            if (stopped()) break;
            promising = screen.At(at);
        }
        return at.x + step_.x;
    }

    // After a near miss the face may lie between the grid's points. The first plain miss ends the search for it.
    int32_t RescanCell(Point corner, Pose probed) {
        const Rect cell = Square(corner, grid_.step);
        const Pose pose = video_ ? poses_.front() : probed;
        if (std::ranges::find(poses_, pose) == poses_.end()) return cell.right();

        const int32_t unit = UnitStep(windowsA_.scale);
        for (int32_t y = cell.y; y < cell.bottom(); y += unit) {
            for (int32_t x = cell.x; x < cell.right() && !CoveringFace({x, y}); x += unit) {
                const std::optional<Hit> hit = Judge({x, y}, pose);
                if (!hit) return cell.right();
                if (hit->accepted) return Accept(*hit, corner.x) + step_.x;
            }
        }
        return cell.right();
    }

    // In video the faces at hand need not be found again.
    const FdFace* CoveringFace(Point corner) const {
        if (!video_) return nullptr;
        const Rect window = Square(corner, windowsA_.windowPixels());
        for (const FdFace& face : context_.faces) {
            if (face.active() && OverlapArea(window, face.box) > MulQ10(window.area(), kCoveredArea)) return &face;
        }
        return nullptr;
    }

    std::optional<Hit> Judge(Point corner, Pose pose) {
        windowsA_.roll = pose.roll;
        windowsA_.yaw = pose.yaw;
        const bool normKnown = std::exchange(normCorner_, corner) == corner;
        if (FdClassifyWindow(windowsA_, corner.x, corner.y, normKnown ? 0 : kComputeNorm) <= 0) return std::nullopt;

        Hit hit{.pose = {windowsA_.roll, windowsA_.yaw}};
        if (!Respond(windowsA_, corner, kSecondVariant, hit.responses)) return std::nullopt;
        Refine(corner, hit.responses);
        hit.responses.sum = WeighForImageSize(hit.responses.sum, context_.geometry.workSize);
        hit.accepted = hit.responses.sum >= AcceptanceThreshold(context_, hit.responses.best.width, hit.pose.roll);
        return hit;
    }

    // Judges the diagonal neighbours, and then a cross of windows around the best at the smaller scale.
    void Refine(Point corner, Responses& responses) {
        // In a still the neighbours share the contrast of the window in their middle.
        const ClassifyFlags flags = video_ ? kSecondVariant | kComputeNorm : kSecondVariant;
        const int32_t distanceA = NaturalStep(windowsA_.windowPixels()) / 2;
        for (const Point offset : kDiagonalNeighbours)
            Respond(windowsA_, corner + offset * distanceA, flags, responses);
        if (video_) normCorner_.reset();

        windowsB_.roll = windowsA_.roll;
        windowsB_.yaw = windowsA_.yaw;
        const Point best = responses.best.origin();
        const int32_t distanceB = NaturalStep(windowsB_.windowPixels()) / 2;
        Respond(windowsB_, best, kSecondVariant | kComputeNorm, responses);
        for (const Point offset : kCrossNeighbours) Respond(windowsB_, best + offset * distanceB, flags, responses);
    }

    // Returns the column from which the walk goes on, near the detection's right edge.
    int32_t Accept(const Hit& hit, int32_t column) {
        const ZelStatus status = AddScanHit(context_, frame_, hit.responses, hit.pose, PoseClass::kNone);
        if (status != ZEL_NOT_FOUND) status_ = status;

        const Rect& box = hit.responses.best;
        const int32_t edge = box.right() - grid_.step - 1 - (video_ ? 0 : MulQ10(box.width, kStillSkipOverlap));
        return std::max(std::min(grid_.ColumnAtOrBeyond(edge), grid_.corners.right() - 1), column);
    }

    FdContext& context_;
    const FrameSet& frame_;
    const ScanGrid grid_;
    const std::span<const Pose> poses_;
    const bool video_;
    WindowContext windowsA_;
    WindowContext windowsB_;
    Point step_;
    std::optional<Point> normCorner_;  // The window whose contrast windowsA_ has cached.
    ZelStatus status_ = ZEL_OK;
};

}  // namespace

ZelStatus FdScanScale(FdContext& context, const SearchArea& area, Rung rung, const Rect& region,
                      std::span<const Pose> poses, WindowRun run) {
    WindowContext windows = area.windows;
    windows.SetScale(kFaceWindowSize, rung.scaleA);
    const ScanGrid grid(region, windows.windowPixels(), context.call.steps.Coarse(area.frame.frameStats.skinGuided()));
    if (grid.windowCount() == 0) return ZEL_OK;

    const std::optional<ScanResume> resume = std::exchange(context.cycle.resume, std::nullopt);
    const bool resumes = resume && resume->scale == rung.scaleA && grid.corners.Contains(resume->window);
    const Point start = resumes ? resume->window : grid.WindowAt(run.start);
    const bool toTheEnd = run.budget >= grid.windowCount() - run.start;
    const Point end = toTheEnd ? Point{region.right(), region.bottom()} : grid.WindowAt(run.start + run.budget);
    ZEL_TRY(RungWalk(context, area, rung, grid, poses).Run(start, end));

    ScanForHalfFaces(context, area.frame, windows, region, grid.step, poses);
    return ZEL_OK;
}

}  // namespace zel::facedetect
