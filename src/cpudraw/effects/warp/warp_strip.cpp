#include "cpudraw/effects/warp/warp_strip.h"

#include <algorithm>
#include <cstring>

#include "cpudraw/imaging/draw_worker.h"

namespace zel::cpudraw {
namespace {

constexpr int32_t kWindowBytes = 4 << 20;
constexpr int32_t kFewestStripRows = 10;
constexpr int32_t kRowsPerJob = 75;

// A place in the rolling copy: a pixel, and 256ths of the way to the next.
struct Source {
    int32_t x, y;
    int32_t across, down;
};

// The sources of a run's pixels in a copy that begins at the frame's row `top`.
class RunSources {
public:
    RunSources(const WarpField::Run& run, int32_t y, int32_t top, Size window)
        : first_(run.first),
          startX_((int64_t{run.first} << 16) + run.shiftX),
          startY_((int64_t{y - top} << 16) + run.shiftY),
          stepX_((1 << 16) + run.stepX),
          stepY_(run.stepY),
          last_{window.width - 1, window.height - 1} {}

    // Beyond the copy, its border repeats.
    Source At(int32_t x) const {
        const auto sourceX = std::clamp<int64_t>(startX_ + stepX_ * (x - first_), 0, int64_t{last_.x} << 16);
        const auto sourceY = std::clamp<int64_t>(startY_ + stepY_ * (x - first_), 0, int64_t{last_.y} << 16);
        return {static_cast<int32_t>(sourceX >> 16), static_cast<int32_t>(sourceY >> 16),
                static_cast<int32_t>(sourceX >> 8) & 255, static_cast<int32_t>(sourceY >> 8) & 255};
    }

private:
    int32_t first_;
    int64_t startX_, startY_, stepX_, stepY_;
    Point last_;
};

uint8_t SampleLuma(Channel<const uint8_t> luma, Source source) {
    // A fraction of 0 needs no neighbour, and at the border there is none.
    const uint8_t* upper = luma.Row(source.y) + source.x * luma.step;
    const uint8_t* lower = upper + (source.down != 0 ? luma.stride : 0);
    const int32_t next = source.across != 0 ? luma.step : 0;
    const int32_t left = upper[0] + (((lower[0] - upper[0]) * source.down) >> 8);
    const int32_t right = upper[next] + (((lower[next] - upper[next]) * source.down) >> 8);
    return static_cast<uint8_t>(left + (((right - left) * source.across) >> 8));
}

void WarpLuma(Channel<const uint8_t> from, const RunSources sources, const WarpField::Run run, uint8_t* row,
              int32_t step) {
    for (int32_t x = run.first; x < run.end; ++x) row[x * step] = SampleLuma(from, sources.At(x));
}

// Chroma is not interpolated. It follows the first pixel of each pair, or in a packed frame the second.
void WarpChroma(const YuvChannels& from, const RunSources sources, const WarpField::Run run, const YuvChannels& to,
                int32_t y, ZelImageFormat format) {
    const int shiftY = ChromaShiftY(format);
    const int32_t leadingPixel = PlaneCountOf(format) == 1 ? 1 : 0;
    for (int32_t x = run.first + ((run.first ^ leadingPixel) & 1); x < run.end; x += 2) {
        const Source source = sources.At(x);
        to.u.At(x / 2, y >> shiftY) = from.u.At(source.x / 2, source.y >> shiftY);
        to.v.At(x / 2, y >> shiftY) = from.v.At(source.x / 2, source.y >> shiftY);
    }
}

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
    const int32_t rows = FamilyOf(frame.format) == FormatFamily::k420 ? 2 * lumaRows / 3 : lumaRows / 2;
    return std::max((rows - 2 * margin) & ~1, kFewestStripRows);
}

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
    const int32_t kept = std::max(bottom_ - top, 0);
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
            warp(share * rowCount / kDrawThreadCount, (share + 1) * rowCount / kDrawThreadCount);
            return ZEL_OK;
        });
    }
    if (!pool_) {
        ZEL_TRY_ASSIGN(pool_, TaskPool::Create(allocator_, kDrawThreadCount));
    }
    return pool_->RunBands(rowCount, kRowsPerJob, warp);
}

void StripWarper::WarpStripTask(int32_t firstRow, int32_t endRow) const {
    const YuvChannels from = ChannelsOf(CropImage(window_.view(), {0, 0, frame_.width, bottom_ - top_}));
    const YuvChannels to = ChannelsOf(frame_);
    for (int32_t y = firstRow; y < endRow; ++y) {
        for (int32_t cell = 0; cell < field_.cellsAcross(); ++cell) {
            const WarpField::Run run = field_.RunOf(y, cell);
            if (!run.moves()) continue;
            const RunSources sources(run, y, top_, from.y.size());
            WarpLuma(from.y, sources, run, to.y.Row(y), to.y.step);
            if ((y & ChromaShiftY(frame_.format)) == 0) WarpChroma(from, sources, run, to, y, frame_.format);
        }
    }
}

}  // namespace zel::cpudraw
