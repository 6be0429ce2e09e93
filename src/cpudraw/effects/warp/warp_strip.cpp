/*
 * Warps a frame in place, strip by strip, from a copy of the rows around each strip.
 * WarpProcessStrip rolls this window on to the strip and its margins, then divides the strip's
 * rows among threads, which read the window and write separate rows of the frame. Strips must come
 * from top to bottom and the first must be the tallest, because the window is allocated once, to
 * the first one's measure.
 */
#include "cpudraw/effects/warp/warp_strip.h"

#include <algorithm>
#include <cstring>

#include "cpudraw/effects/warp/warp_run.h"
#include "cpudraw/imaging/draw_worker.h"

namespace zel::cpudraw {
namespace {

constexpr int32_t kWindowBytes = 4 << 20;
constexpr int32_t kFewestStripRows = 10;
constexpr int32_t kRowsPerJob = 75;

// `rows` rows, in every plane; the two ranges may overlap if `to` comes first.
void MoveRows(const ZelImage& from, int32_t fromRow, const ZelImage& to, int32_t toRow, int32_t rows) {
    if (rows <= 0) return;
    const ZelImage source = CropImage(from, {0, fromRow, from.width, rows});
    const ZelImage destination = CropImage(to, {0, toRow, to.width, rows});
    for (int i = 0; i < PlaneCountOf(from.format); ++i) {
        const Plane<uint8_t> bytes = PlaneBytes(source, i);
        const Plane<uint8_t> target = PlaneBytes(destination, i);
        for (int32_t y = 0; y < bytes.height; ++y) std::memmove(target.Row(y), bytes.Row(y), bytes.width);
    }
}

}  // namespace

bool CanWarp(ZelImageFormat format) {
    return IsSemiPlanar(format) || format == ZEL_IMG_I420 || format == ZEL_IMG_422_PLANAR || format == ZEL_IMG_YUYV ||
           format == ZEL_IMG_UYVY;
}

int32_t RowsPerStrip(const ZelImage& frame, int32_t margin) {
    const int32_t lumaRows = kWindowBytes / frame.width;
    // A pixel takes 1.5 bytes in 4:2:0 and 2 in 4:2:2. At width 1920 the window holds 4194304 /
    // 1920 = 2184 rows of luma alone, or 1456 of 4:2:0; a margin of 16 leaves 1424 for the strip.
    const int32_t rows = FamilyOf(frame.format) == FormatFamily::k420 ? 2 * lumaRows / 3 : lumaRows / 2;
    // Even, so that the next strip also starts on an even row. With a large margin the minimum
    // applies, and the window outgrows kWindowBytes.
    return std::max((rows - 2 * margin) & ~1, kFewestStripRows);
}

// If sharing fails partway, the whole strip is warped again. Rows already done come out the same,
// since the source is the window and not the frame.
ZelStatus StripWarper::WarpProcessStrip(int32_t firstRow, int32_t rowCount) {
    if (window_.empty()) {
        const Size capacity{frame_.width, std::min(rowCount + 2 * margin_, frame_.height)};
        ZEL_TRY_ASSIGN(window_, OwnedImage::Create(allocator_, frame_.format, capacity));
    }
    RollWindow(std::max(firstRow - margin_, 0), std::min(firstRow + rowCount + margin_, frame_.height));
    // Without threads, or the memory for them, the work takes longer but is done.
    if (ShareRows(firstRow, rowCount) != ZEL_OK) WarpStripTask(firstRow, firstRow + rowCount);
    return ZEL_OK;
}

// The rows that stay come from the copy, since the frame's have been warped by now.
void StripWarper::RollWindow(int32_t top, int32_t bottom) {
    // If the window held rows 0 to 116 and now needs 84 to 216, it keeps 116 - 84 = 32 rows. Rows
    // 116 to 216 then come from the frame, where no strip has written yet.
    const int32_t kept = std::max(bottom_ - top, 0);
    // Before the copy from the frame, which may overwrite the places that these rows leave.
    MoveRows(window_.view(), top - top_, window_.view(), 0, kept);
    MoveRows(frame_, top + kept, window_.view(), kept, bottom - top - kept);
    top_ = top;
    bottom_ = bottom;
}

// A row of chroma is written with its even row of luma alone, so the rows may be divided anywhere.
ZelStatus StripWarper::ShareRows(int32_t firstRow, int32_t rowCount) {
    const auto warp = [&](int32_t first, int32_t end) { WarpStripTask(firstRow + first, firstRow + end); };
    if (!IsSemiPlanar(frame_.format)) {
        return RunOnDrawWorkers<kDrawThreadCount>(allocator_, [&](int share) {
            // Each share ends where the next begins, so no row is lost or done twice when the
            // count does not divide evenly.
            warp(share * rowCount / kDrawThreadCount, (share + 1) * rowCount / kDrawThreadCount);
            return ZEL_OK;
        });
    }
    // Made when first needed and kept for the strips that follow.
    if (!pool_) {
        ZEL_TRY_ASSIGN(pool_, TaskPool::Create(allocator_, kDrawThreadCount));
    }
    return pool_->RunBands(rowCount, kRowsPerJob, warp);
}

void StripWarper::WarpStripTask(int32_t firstRow, int32_t endRow) const {
    // Cropped to the rows in use, so that positions beyond them repeat the window's last row and
    // do not reach stale ones.
    const YuvChannels from = ChannelsOf(CropImage(window_.view(), {0, 0, frame_.width, bottom_ - top_}));
    const YuvChannels to = ChannelsOf(frame_);
    for (int32_t y = firstRow; y < endRow; ++y) {
        for (int32_t cell = 0; cell < field_.cellsAcross(); ++cell) {
            const WarpField::Run run = field_.RunOf(y, cell);
            // The frame already holds the right pixels here.
            if (!run.moves()) continue;
            const RunSources sources(run, y - top_, from.y.size());
            WarpLuma(from.y, sources, to.y.Row(y));
            if ((y & ChromaShiftY(frame_.format)) == 0) WarpChroma(from, sources, to, y, frame_.format);
        }
    }
}

}  // namespace zel::cpudraw
