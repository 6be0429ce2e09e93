/*
 * Tells which poses are worth trying at a window by merging two sequences in reading order:
 * lattice points, screened in batches, and the corners that the walk asks for. At moves its cursor
 * only forwards and has the next batch screened when one is used up.
 */
#include "facedetect/search/grid_screen.h"

namespace zel::facedetect {
namespace {

bool ComesBefore(Point a, Point b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

}  // namespace

GridScreen::GridScreen(const WindowContext& windows, const Rect& corners, int32_t top, Point step,
                       const SkinBitmap& skin, std::span<const Pose> poses)
    : windows_(windows), skin_(skin), corners_(corners), step_(step), unscreened_{corners.x, top} {
    for (const Pose pose : poses) wanted_ |= PoseMaskOf(pose.roll, pose.yaw);
}

PoseMask GridScreen::At(Point corner) {
    for (;;) {
        while (cursor_ < batchSize_ && ComesBefore(batch_[cursor_], corner)) ++cursor_;
        // The cursor stays on a match, so a corner may be asked for twice. One between two batch
        // points, such as x = 25 between 20 and 30, has no result and keeps all wanted poses.
        if (cursor_ < batchSize_) return batch_[cursor_] == corner ? passed_[cursor_] : wanted_;
        if (unscreened_.y >= corners_.bottom()) return wanted_;
        ScreenNextBatch();
    }
}

void GridScreen::ScreenNextBatch() {
    batchSize_ = 0;
    cursor_ = 0;
    // Points without skin take no room, so a batch may span many rows; it falls short only at the
    // end of the lattice.
    while (batchSize_ < batch_.size() && unscreened_.y < corners_.bottom()) {
        if (skin_.HasSkin(unscreened_)) batch_[batchSize_++] = unscreened_;
        unscreened_.x += step_.x;
        if (unscreened_.x >= corners_.right()) unscreened_ = {corners_.x, unscreened_.y + step_.y};
    }
    ScreenWindows(windows_, std::span(batch_).first(batchSize_), wanted_, passed_);
}

}  // namespace zel::facedetect
