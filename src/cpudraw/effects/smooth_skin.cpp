/*
 * Smooths a frame in place: it blurs copies of the luma and chroma, then pulls each pixel towards
 * its smoothed value by a weight from the reduced maps. SmoothSkinMultiThreaded builds the tables
 * that widen the maps, BlurFrame makes the layers, and BlendFrame hands bands of rows to workers
 * that share one Composition. The blurs must be finished before the first row is blended, because
 * blending overwrites the pixels they are made from. The layers and blenders are also allocated
 * before that, so running out of memory for them leaves the frame untouched.
 */
#include "cpudraw/effects/smooth_skin.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "common/fixed_point.h"
#include "common/static_vector.h"
#include "cpudraw/effects/map_sampler.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/imaging/constant_step.h"
#include "cpudraw/imaging/draw_worker.h"
#include "cpudraw/imaging/masked_curves.h"

namespace zel::cpudraw {
namespace {

constexpr int32_t kBandRows = 32;              // Each band widens its first rows of the maps anew.
// The limit of the gain in Q11: times a blur difference of at most 255 it stays below 2^28.
constexpr int32_t kLargestLookGain = 1 << 20;  // Keeps the look's products within 32 bits.
// 4 * 255, just under one in Q10, so that a relief of 0 leaves the luma almost as it was.
constexpr int32_t kNeutralShadeQ10 = 1020;

// The frame's channels, with the chroma in the order of its bytes: both components are treated alike.
struct FrameChannels {
    explicit FrameChannels(const ZelImage& frame) : chromaShiftY(ChromaShiftY(frame.format)) {
        const YuvChannels channels = ChannelsOf(frame);
        luma = channels.y;
        // SmoothChroma relies on element 0 being the component that comes first in memory.
        chroma = frame.format == ZEL_IMG_NV21 ? std::array{channels.v, channels.u} : std::array{channels.u, channels.v};
    }

    Channel<uint8_t> luma;
    std::array<Channel<uint8_t>, 2> chroma;
    int chromaShiftY;
};

struct BlurLayers {
    OwnedPlane<uint8_t> smallLuma;
    OwnedPlane<uint8_t> mediumLuma;  // Only the 3D look needs it, so it covers no more than `mediumArea`.
    Rect mediumArea;
    std::array<OwnedPlane<uint8_t>, 2> chroma;
};

Result<BlurLayers> BlurFrame(const SmoothingToningTuning& tuning, Allocator& allocator, const FrameChannels& frame,
                             const Rect& lookArea) {
    struct BlurTask {
        Channel<const uint8_t> source;
        int32_t kernel;
        OwnedPlane<uint8_t>* layer;
    };
    // A share of the shorter side, made odd so that the window has a middle pixel: 0.01 of 1080
    // gives 11, and a weight of 0 gives 1.
    const auto kernelOf = [&](float weight) { return SaturatingCast(weight * frame.luma.size().shorterSide()) | 1; };

    BlurLayers layers;
    StaticVector<BlurTask, 4> tasks;
    tasks.push_back({frame.luma, kernelOf(tuning.Smoothing_Still_Sharpening_BlurYsmall_Weight), &layers.smallLuma});
    if (!lookArea.empty()) {
        const int32_t kernel = kernelOf(tuning.Smoothing_Still_Sharpening_BlurYmedium_Weight);
        // The medium layer extends half a kernel beyond the look, so that the windows of pixels
        // inside the look see real neighbours and not the edge of the crop. The clamp bounds this
        // growth when the tuning gives a huge kernel.
        const int32_t reach = std::clamp(kernel / 2, 0, kLongestImageSide);
        layers.mediumArea = Intersection(lookArea.GrownBy(reach, reach), frame.luma.bounds());
        tasks.push_back({frame.luma.Crop(layers.mediumArea), kernel, &layers.mediumLuma});
    }
    const int32_t chromaKernel = kernelOf(tuning.Smoothing_Still_Sharpening_BlurUV_Weight);
    tasks.push_back({frame.chroma[0], chromaKernel, &layers.chroma[0]});
    tasks.push_back({frame.chroma[1], chromaKernel, &layers.chroma[1]});
    for (const BlurTask& task : tasks) {
        // Each worker writes a strip of every layer, so all of them must exist before the workers
        // start.
        ZEL_TRY_ASSIGN(*task.layer, OwnedPlane<uint8_t>::Create(allocator, task.source.size()));
    }

    // Every worker takes its own rows of each layer.
    const auto blurTaskWorker = [&](int worker) {
        for (const BlurTask& task : tasks) {
            // Neighbouring workers compute the same border, so strips neither overlap nor leave
            // gaps: 10 rows among four workers would be cut at 2, 5 and 7.
            const auto rowOf = [&](int index) { return task.source.height * index / kDrawThreadCount; };
            const Rect rows = Rect::FromEdges(0, rowOf(worker), task.source.width, rowOf(worker + 1));
            const auto destination = Channel<uint8_t>::Of(task.layer->view().Crop(rows));
            // The source is passed whole and only the destination is cropped, so windows at a
            // strip's border can read the rows beyond it.
            ZEL_TRY(BoxBlurRows(allocator, task.source, task.kernel, rows.y, destination));
        }
        return ZEL_OK;
    };
    ZEL_TRY(RunOnDrawWorkers<kDrawThreadCount>(allocator, blurTaskWorker));
    return layers;
}

// Deepens the shading that lies between the two blurs: what stands out is lit, what recedes is darkened.
class LookShader {
public:
    explicit LookShader(float gain)
        : gainQ11_(2 * std::clamp(ToFixed(gain, 10), -kLargestLookGain / 2, kLargestLookGain / 2)) {
        // The root curve over 0 to 255. It is never below the luma itself: 90 becomes 151.
        for (uint32_t i = 0; i < squareRoots_.size(); ++i) squareRoots_[i] = static_cast<uint8_t>(IntSqrt(255 * i));
    }

    uint8_t Shade(int32_t luma, int32_t smallBlur, int32_t mediumBlur) const {
        // The gain has one bit more than the shift takes off, so the relief counts half steps: a
        // gain of 1 and blurs that are 5 apart give 10.
        const int32_t relief = ((smallBlur - mediumBlur) * gainQ11_) >> 10;
        const int32_t shadeQ10 = kNeutralShadeQ10 + 4 * relief;
        // At a relief of 256 `lit` is about the root curve, and at -255 `darkened` is about the
        // square; beyond these they overshoot, and the clamp holds them to a byte. Luma 90 becomes
        // 93 at a relief of 10, 86 at -10 and 89 at 0.
        const int32_t belowRoot = luma - squareRoots_[luma];
        const int32_t lit = luma + belowRoot - ((belowRoot * shadeQ10) >> 10);
        const int32_t darkened = (luma * (luma + (((255 - luma) * shadeQ10) >> 10))) >> 8;
        return ClampToByte(relief > 0 ? lit : darkened);
    }

private:
    int32_t gainQ11_;
    Curve squareRoots_;
};

// What all the workers read.
struct Composition {
    FrameChannels frame;
    const SmoothingMaps& maps;
    const BlendTables& levelTables;
    const BlendTables& maskTables;
    const BlurLayers& layers;
    Rect lookArea;  // Outside it the look is 0.
    LookShader shader;
};

// One worker's view of the composition.
class RowBlender {
public:
    ZelStatus Prepare(Allocator& allocator, const Composition& composition) {
        // Only the address is kept, so the composition must outlive the blender.
        shared_ = &composition;
        ZEL_TRY_ASSIGN(level_, MapSampler::Create(allocator, composition.maps.level, composition.levelTables));
        ZEL_TRY_ASSIGN(detail_, MapSampler::Create(allocator, composition.maps.detail, composition.levelTables));
        ZEL_TRY_ASSIGN(look_, MapSampler::Create(allocator, composition.maps.look, composition.levelTables));
        ZEL_TRY_ASSIGN(skinMask_, MapSampler::Create(allocator, composition.maps.skinMask, composition.maskTables));
        ZEL_TRY_ASSIGN(base_, MapSampler::Create(allocator, composition.maps.baseLuma, composition.maskTables));
        ZEL_TRY_ASSIGN(weights_, Buffer<int16_t>::Create(allocator, composition.frame.luma.width));
        return ZEL_OK;
    }

    // The order matters: WeighRow fills the weights that both smoothing steps read, and AddLook
    // shades the luma that SmoothLuma has just written. A chroma row is done together with its top
    // luma row, while that row's weights are still in place: with a shift of 1 on even rows only,
    // with 0 on every row.
    void BlendRow(int32_t y) {
        WeighRow(y);
        SmoothLuma(y);
        if (y >= shared_->lookArea.y && y < shared_->lookArea.bottom()) AddLook(y);
        if ((y & shared_->frame.chromaShiftY) == 0) SmoothChroma(y >> shared_->frame.chromaShiftY);
    }

private:
    void WeighRow(int32_t y) {
        const MapSampler::Row skin = skinMask_.RowAt(y);
        const MapSampler::Row level = level_.RowAt(y);
        const int32_t width = shared_->frame.luma.width;
        int16_t* weights = weights_.data();
        // The product is at most 65025, so a weight ends at 1016, just short of a full 1024.
        for (int32_t x = 0; x < width; ++x) weights[x] = static_cast<uint16_t>(skin[x] * level[x]) >> 6;
    }

    void SmoothLuma(int32_t y) {
        const MapSampler::Row base = base_.RowAt(y);
        const MapSampler::Row detail = detail_.RowAt(y);
        const uint8_t* blurred = shared_->layers.smallLuma.view().Row(y);
        const int16_t* weights = weights_.data();
        const Channel<uint8_t> luma = shared_->frame.luma;
        WithConstantStep(luma.step, [=, row = luma.Row(y)](auto step) {
            for (int32_t x = 0; x < luma.width; ++x) {
                const int16_t value = row[x * step];
                // Only part of what the small blur removed is put back onto the base. Value 121
                // over a blur of 111 with detail 128 keeps 5; on a base of 100 the target is 105,
                // and a weight of 512 then moves the value by -8 to 113.
                const int16_t keptDetail = WeighQ10(value - blurred[x], static_cast<int16_t>(4 * detail[x]));
                const int16_t target = ClampToByte(static_cast<int16_t>(base[x] + keptDetail));
                row[x * step] = static_cast<uint8_t>(value + WeighQ10(target - value, weights[x]));
            }
        });
    }

    void AddLook(int32_t y) {
        const MapSampler::Row look = look_.RowAt(y);
        const uint8_t* small = shared_->layers.smallLuma.view().Row(y);
        const Point mediumOrigin = shared_->layers.mediumArea.origin();
        // The medium layer starts at its own origin while the small one covers the whole frame,
        // hence the offset here and in the column below.
        const uint8_t* medium = shared_->layers.mediumLuma.view().Row(y - mediumOrigin.y);
        const Channel<uint8_t> luma = shared_->frame.luma;
        const LookShader& shader = shared_->shader;
        for (int32_t x = shared_->lookArea.x, end = shared_->lookArea.right(); x < end; ++x) {
            uint8_t& value = luma.At(x, y);
            value = MoveTowards(value, shader.Shade(value, small[x], medium[x - mediumOrigin.x]), look[x]);
        }
    }

    // A pair of samples takes the weight of its top left pixel.
    void SmoothChroma(int32_t y) {
        const uint8_t* firstBlurred = shared_->layers.chroma[0].view().Row(y);
        const uint8_t* secondBlurred = shared_->layers.chroma[1].view().Row(y);
        const int16_t* weights = weights_.data();
        const Channel<uint8_t> chroma = shared_->frame.chroma[0];
        // Half the step is the distance from one component to the other: 1 in NV12 and NV21, where
        // pairs lie 2 bytes apart, and 2 in YUYV, where they lie 4 apart.
        WithConstantStep(chroma.step / 2, [=, row = chroma.Row(y)](auto step) {
            for (int32_t x = 0; x < chroma.width; ++x) {
                uint8_t& first = row[2 * x * step];
                uint8_t& second = row[(2 * x + 1) * step];
                const int16_t firstChange = WeighQ10(firstBlurred[x] - first, weights[2 * x]);
                const int16_t secondChange = WeighQ10(secondBlurred[x] - second, weights[2 * x]);
                first = static_cast<uint8_t>(first + firstChange);
                second = static_cast<uint8_t>(second + secondChange);
            }
        });
    }

    const Composition* shared_ = nullptr;
    MapSampler level_, detail_, look_, skinMask_, base_;
    Buffer<int16_t> weights_;  // Of the current row, in Q10.
};

// The workers take bands as they become free.
ZelStatus BlendFrame(Allocator& allocator, const Composition& composition) {
    // Each worker needs a blender of its own, because the row of weights is overwritten for every
    // row.
    ZEL_TRY_ASSIGN(const auto blenders, New<std::array<RowBlender, kDrawThreadCount>>(allocator));
    for (RowBlender& blender : *blenders) ZEL_TRY(blender.Prepare(allocator, composition));

    const int32_t height = composition.frame.luma.height;
    std::atomic<int32_t> nextRow = 0;
    const auto smoothBandWorker = [&](int worker) {
        // The atomic add gives each band to one worker only. A height of 70 makes bands at 0, 32
        // and 64, the last one cut to 6 rows; a worker stops at its first start past the end.
        for (int32_t first; (first = nextRow.fetch_add(kBandRows)) < height;) {
            for (int32_t y = first; y < std::min(first + kBandRows, height); ++y) (*blenders)[worker].BlendRow(y);
        }
        return ZEL_OK;
    };
    return RunOnDrawWorkers<kDrawThreadCount>(allocator, smoothBandWorker);
}

// Empty if the map is all 0.
Rect PaintedBox(Plane<const uint8_t> map) {
    Rect box;
    for (int32_t y = 0; y < map.height; ++y) {
        for (int32_t x = 0; x < map.width; ++x) {
            // The first painted pixel replaces the empty box instead of being joined with it.
            // Pixels (3, 2) and (5, 7) give a box at (3, 2) that is 3 wide and 6 high.
            if (map.At(x, y) != 0) box = box.empty() ? Rect{x, y, 1, 1} : Union(box, {x, y, 1, 1});
        }
    }
    return box;
}

}  // namespace

ZelStatus SmoothSkinMultiThreaded(const SmoothingToningTuning& tuning, Allocator& allocator, const ZelImage& frame,
                                  const SmoothingMaps& maps) {
    if (!IsSemiPlanar(frame.format) && frame.format != ZEL_IMG_YUYV) return ZEL_FMT_NOT_SUPPORTED;
    const FrameChannels channels(frame);
    // The maps come in two sizes, so there are two sets of tables. The samplers of `detail` and
    // `look` use the set made for `level`, and that of `baseLuma` the set made for `skinMask`.
    ZEL_TRY_ASSIGN(const BlendTables levelTables, BuildBlendTables(allocator, SizeOf(frame), maps.level.size()));
    ZEL_TRY_ASSIGN(const BlendTables maskTables, BuildBlendTables(allocator, SizeOf(frame), maps.skinMask.size()));
    // Turns painted map cells into frame pixels. The result bounds both the medium blur and
    // AddLook, which saves work where the look is 0.
    const Rect lookArea = levelTables.Reach(PaintedBox(maps.look));

    ZEL_TRY_ASSIGN(const BlurLayers layers, BlurFrame(tuning, allocator, channels, lookArea));
    return BlendFrame(allocator, {channels, maps, levelTables, maskTables, layers, lookArea,
                                  LookShader(tuning.Still_Sharpening_Details_Max_3DLook)});
}

}  // namespace zel::cpudraw
