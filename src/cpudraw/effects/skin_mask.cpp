/*
 * Scores each pixel of a reduced frame for skin colour and plainness, and gives the blurred scores
 * as a byte mask. CreateSkinMask splits the rows into bands, and WeighRows fills each band from
 * SkinColorWeight, scaled down by the local luma texture. The bands share the read-only
 * fixed-point model and write separate rows. The blur works in place and reads across band
 * borders, so it has to wait until all the bands are done.
 */
#include "cpudraw/effects/skin_mask.h"

#include <algorithm>

#include "cpudraw/imaging/bands.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/imaging/window_sums.h"

namespace zel::cpudraw {
namespace {

constexpr int32_t kLargestToneOffset = 1 << 20;  // Far beyond any chroma distance.
constexpr int32_t kClosenessBias = 75;
constexpr int32_t kWeightFloor = 51;  // Taken off every weight, so that doubtful pixels get none.

constexpr int32_t kTextureWindow = 3;
constexpr uint32_t kTextureGainQ10 = 80;
constexpr int32_t kMaskBlurKernel = 9;

// Q10: one near the typical chroma, falling with the square to 0 at the limit.
int32_t ChromaCloseness(Yuv color, int64_t limit) {
    // A limit of 0 never gets as far as the division, because the margin is then not above 0. The
    // factor 3 makes a plateau: with a limit of 1000, distances up to about 422 give the full
    // 1024, and 750 gives 192.
    const int64_t margin = limit - SquaredChromaDistance(color.u, color.v);
    if (margin <= 0) return 0;
    return static_cast<int32_t>(std::min<int64_t>(margin * margin * 3 * 1024 / (limit * limit), 1024));
}

// 0 to 255, of which dark pixels lose up to half.
int32_t ModelCloseness(uint8_t luma, int64_t distance, const SkinModelQ10& model) {
    // The distance must be below the limit, which SkinColorWeight checks first; that also keeps
    // the divisor above 0.
    const auto closeness = static_cast<int32_t>((model.spreadLimit - distance) * 255 / model.spreadLimit);
    if (luma >= model.lumaFloor) return closeness;
    // With a floor of 100 and a closeness of 200, luma 80 gives 128, while luma 50 would give 50
    // and is held at 100.
    return std::max(luma * luma * closeness / (model.lumaFloor * model.lumaFloor), closeness / 2);
}

// The sum of the squared differences between a pixel and its window, scaled to a byte.
uint32_t Texture(uint32_t luma, uint32_t sum, uint32_t sumOfSquares) {
    // This is the sum of (p - luma)^2 multiplied out, so two window sums are enough. One neighbour
    // that is off by 40 gives 1600 and a texture of 125; from 3264 on it is 255.
    const uint32_t squaredDifferences = sumOfSquares + kTextureWindow * kTextureWindow * luma * luma - 2 * sum * luma;
    return std::min((squaredDifferences * kTextureGainQ10) >> 10, 255u);
}

ZelStatus WeighRows(Allocator& allocator, const ZelImage& reduced, const SkinModelQ10& model, int32_t firstRow,
                    int32_t endRow, Plane<uint8_t> mask) {
    using enum WindowSums::Term;
    const Channel<uint8_t> luma = ChannelsOf(reduced).y;
    const YuvPixels pixels(reduced);
    ZEL_TRY_ASSIGN(auto values, WindowSums::Create(allocator, luma, kTextureWindow, kValue, firstRow));
    ZEL_TRY_ASSIGN(auto squares, WindowSums::Create(allocator, luma, kTextureWindow, kSquare, firstRow));
    for (int32_t y = firstRow; y < endRow; ++y) {
        // Both sums start at firstRow and advance with each call, so they must be called once per
        // row to stay in step with y.
        const WindowSums::Row sums = values.NextRow();
        const WindowSums::Row sumsOfSquares = squares.NextRow();
        uint8_t* row = mask.Row(y);
        for (int32_t x = 0; x < luma.width; ++x) {
            const Yuv color = pixels.At(x, y);
            const uint32_t plainness = 255 - Texture(color.y, sums[x], sumsOfSquares[x]);
            row[x] = static_cast<uint8_t>((plainness * SkinColorWeight(color, model)) >> 8);
        }
    }
    return ZEL_OK;
}

}  // namespace

SkinModelQ10::SkinModelQ10(const SkinToneModel& model)
    : FixedSkinModel(model, 10),
      chromaLimit(2 * std::min(SaturatingCast(std::abs(model.toneOffset)), kLargestToneOffset)) {}

uint8_t SkinColorWeight(Yuv color, const SkinModelQ10& model) {
    const int32_t chromaCloseness = ChromaCloseness(color, model.chromaLimit);
    if (chromaCloseness == 0) return 0;
    const int64_t distance = model.Distance(color);
    if (distance >= model.spreadLimit) return 0;

    // The bias lifts the range to 75 to 330 before it is squared, so at full chroma closeness 180
    // is already enough for 255.
    const int32_t biased = ModelCloseness(color.y, distance, model) + kClosenessBias;
    const int64_t likeness = std::min((biased * biased / 255 * chromaCloseness) >> 10, 255);
    // Below the middle of its range the weight falls with the fifth power.
    const int64_t weight = likeness >= 128 ? likeness : (likeness * likeness * likeness * likeness * likeness) >> 28;
    // The two branches meet at 128, as 128^5 >> 28 is 128. A likeness of 107 falls to 52 and
    // leaves 1; 106 falls to 49 and leaves 0.
    return ClampToByte(weight - kWeightFloor);
}

Result<OwnedPlane<uint8_t>> CreateSkinMask(Allocator& allocator, const ZelImage& reduced, const SkinToneModel& model) {
    if (!IsSemiPlanar(reduced.format) && reduced.format != ZEL_IMG_YUYV) return ZEL_INVALID_ARG;
    ZEL_TRY_ASSIGN(auto mask, OwnedPlane<uint8_t>::Create(allocator, SizeOf(reduced)));
    const SkinModelQ10 fixedModel(model);
    const auto weighRows = [&](int32_t firstRow, int32_t endRow) {
        return WeighRows(allocator, reduced, fixedModel, firstRow, endRow, mask.view());
    };
    ZEL_TRY(TryEachBand(reduced.height, HeavyBandRows(reduced.width), weighRows));
    ZEL_TRY(BoxBlurGray(allocator, mask.view(), kMaskBlurKernel, mask.view()));
    return mask;
}

}  // namespace zel::cpudraw
