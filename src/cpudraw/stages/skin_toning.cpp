// Weighs each place of the frame by its likeness to skin and by its level, and sends it through the toning curves.
#include <algorithm>

#include "cpudraw/effects/level_map.h"
#include "cpudraw/effects/skin_distance.h"
#include "cpudraw/effects/toning_tables.h"
#include "cpudraw/imaging/bands.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/imaging/masked_curves.h"
#include "cpudraw/imaging/resample.h"
#include "cpudraw/imaging/views.h"
#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {
namespace {

constexpr int32_t kCellSide = 8;  // Frame pixels to a pixel of the map.
constexpr int32_t kMapBlurKernel = 9;

// Closeness is in Q12.
constexpr int kBits = 12;
constexpr int32_t kOne = 1 << kBits;
constexpr int32_t kLowestRelativeLuma = 2867;  // 0.7.

// Rates a colour by two closenesses, one to the skin model and one in chroma alone. Each is bent
// by its own ramp and the two are multiplied, so a zero from either makes the weight zero.
class SkinWeigher {
public:
    explicit SkinWeigher(const SkinToneModel& model)
        : model_(model, 7), chromaLimitQ12_(2 * std::abs(int64_t{ToFixed(model.toneOffset, kBits)})) {}

    // 0 to 254.
    int32_t Weigh(Yuv color) const {
        const int64_t distance = model_.Distance(color);
        // Leaving here keeps the distance below the limit, so the closeness worked out from it
        // later is at least 1.
        if (distance >= model_.spreadLimit) return 0;
        const auto toByte = [](int32_t closeness) { return RoundShift(closeness * 255, kBits); };
        // Two full ramps give 255 * 255 >> 8 = 254, hence the upper end.
        return (kChromaRamp[toByte(ChromaCloseness(color))] * kModelRamp[toByte(ModelCloseness(color.y, distance))]) >>
               8;
    }

private:
    // Below the floor it falls with the cube of the luma.
    int32_t ModelCloseness(uint8_t luma, int64_t distance) const {
        const auto closeness = static_cast<int32_t>(kOne - distance * kOne / model_.spreadLimit);
        // A floor of zero always returns here, so the division below never meets it.
        if (luma >= model_.lumaFloor) return closeness;
        // The bound stops the fall at 0.7: at half the floor, 2048 is raised to 2867, whose cube
        // is 1404 in Q12, so about a third of the closeness is left.
        const int32_t relative = std::max(luma * kOne / model_.lumaFloor, kLowestRelativeLuma);
        return (closeness * ((((relative * relative) >> kBits) * relative) >> kBits)) >> kBits;
    }

    int32_t ChromaCloseness(Yuv color) const {
        // The distance is scaled by 4096 here, to match the limit, and again before the division,
        // to leave a Q12 quotient. A distance of 300 then already exceeds 32 bits, hence int64_t.
        const int64_t distanceQ12 = int64_t{SquaredChromaDistance(color.u, color.v)} * kOne;
        // This also catches a limit of zero, which would otherwise be divided by.
        if (distanceQ12 >= chromaLimitQ12_) return 0;
        return static_cast<int32_t>(kOne - distanceQ12 * kOne / chromaLimitQ12_);
    }

    FixedSkinModel model_;
    int64_t chromaLimitQ12_;
};

// The background goes in first and the faces over it; where faces overlap, the later one replaces
// the earlier.
void PaintLevels(const CorrectionParams& params, Size frame, Plane<uint8_t> map) {
    FillPlane(map, FadedLevel(params, BackgroundLevel(params, &FaceEffectLevels::skto, params.skto)));
    const MapScale scale{static_cast<double>(map.width) / frame.width, static_cast<double>(map.height) / frame.height};
    for (size_t i = 0; i < params.faces.size(); ++i) {
        const Rect face = ClampInto(scale.Apply(params.faces[i].rect), map.size());
        FillPlane(map.Crop(face), FadedLevel(params, params.levels[i].skto));
    }
}

// At the map's size, or at twice that where the chroma does not divide it.
Result<OwnedImage> ReduceFrame(Allocator& allocator, const ZelImage& frame, Size map) {
    // A map 125 wide cannot hold whole chroma pairs, so the copy is made 250 wide, and WeighLevels
    // reads every second pixel of it.
    const int32_t factor = AlignToChroma(Rect::Of(map), frame.format).size() == map ? 1 : 2;
    return ResizeNearest(allocator, frame, {factor * map.width, factor * map.height});
}

// Scales each level of the map by the weight of the colour there.
void WeighLevels(const SkinWeigher& weigher, const ZelImage& reduced, Plane<uint8_t> map) {
    const YuvPixels pixels(reduced);
    // Gets back the 1 or 2 that ReduceFrame chose, so the copy must be an exact multiple of the
    // map.
    const int32_t factor = reduced.width / map.width;
    const bool packed = !IsSemiPlanar(reduced.format);  // There a pair of pixels has the luma of its first.
    ForEachBand(map.height, HeavyBandRows(map.width), [&](int32_t firstRow, int32_t endRow) {
        for (int32_t y = firstRow; y < endRow; ++y) {
            for (int32_t x = 0; x < map.width; ++x) {
                // In a packed copy at factor 1, x = 3 reads pixel 2, the first of its pair.
                const Yuv color = pixels.At(packed ? (factor * x) & ~1 : factor * x, factor * y);
                // The shift divides by 256, so even a level of 255 at the top weight of 254 comes
                // out as 253.
                map.At(x, y) = static_cast<uint8_t>((weigher.Weigh(color) * map.At(x, y)) >> 8);
            }
        }
    });
}

Result<OwnedPlane<uint8_t>> CreateWeightMap(const StageContext& context) {
    // The remainder is dropped: a frame 1004 wide gets 125 cells, each then spanning slightly more
    // than 8 pixels.
    const Size size{context.frame.width / kCellSide, context.frame.height / kCellSide};
    ZEL_TRY_ASSIGN(auto map, OwnedPlane<uint8_t>::Create(context.allocator, size));
    PaintLevels(context.params, SizeOf(context.frame), map.view());
    // The levels are blurred before they are weighed, to soften the edges of the face rectangles.
    // The second blur evens out the jumps that single cells' colours bring in.
    ZEL_TRY(BlurGrayInPlace(context.allocator, map.view(), kMapBlurKernel));

    ZEL_TRY_ASSIGN(const OwnedImage reduced, ReduceFrame(context.allocator, context.frame, size));
    WeighLevels(SkinWeigher(context.params.skinTone), reduced.view(), map.view());
    ZEL_TRY(BlurGrayInPlace(context.allocator, map.view(), kMapBlurKernel));
    return map;
}

}  // namespace

ZelStatus RunSkinToning(const StageContext& context) {
    const ZelImage& frame = context.frame;
    const size_t type = context.params.sktoty;
    if (!IsSemiPlanar(frame.format) && frame.format != ZEL_IMG_YUYV && frame.format != ZEL_IMG_UYVY) {
        // Unlike ZEL_NOT_EXECUTED below, this status stops the whole pipeline.
        return ZEL_NOT_SUPPORTED;
    }
    // The type indexes the luma curves and the tuning, so it is checked before either is touched.
    // An unknown type skips the toning, and the pipeline goes on.
    if (type >= kToningLumaCurves.size()) return ZEL_NOT_EXECUTED;

    // Has to be finished before the curves run: it reads the frame's colours, and both curve
    // passes must use weights taken from the untoned picture.
    ZEL_TRY_ASSIGN(const auto weights, CreateWeightMap(context));
    const Rect region = Rect::Of(SizeOf(frame));
    const ToningTypeTuning& tuning = context.tuning.smoothingToning.toningTypes[type];
    ZEL_TRY(ApplyLumaCurveMasked(frame, region, kToningLumaCurves[type], weights.view()));
    // Chroma follows luma under the same weights, with a separate saturation curve for U and for
    // V, both from the tuning of the chosen type.
    return ApplyCurvesMaskedPacked(frame, region, SaturationCurve(tuning.Toning_Still_Saturation_U),
                                   SaturationCurve(tuning.Toning_Still_Saturation_V), weights.view());
}

}  // namespace zel::cpudraw
