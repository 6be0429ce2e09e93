/*
 * Blends a component of the frame, in place, with a target of half its resolution. The three
 * public functions differ only in the formula they pass to Blend, which walks the samples row by
 * row, has ExpandRow interpolate strengths and targets to full width, and applies the formula
 * wherever the strength is not zero. All formulas build on Mix, whose result is scaled by 255, and
 * the two for luma refuse to brighten.
 */
#include "cpudraw/effects/deflash/repair_blend.h"

#include <algorithm>

#include "cpudraw/imaging/constant_step.h"

namespace zel::cpudraw::deflash {
namespace {

// One row of samples from the blocks' values; `half` is 0 for the upper row of the blocks in `row` and 1 for the lower.
void ExpandRow(Channel<const uint8_t> values, int32_t row, int32_t half, uint8_t* __restrict samples) {
    // For the upper row both pointers are the same, so a pair is twice the value. With 100, 200
    // above and 0, 100 below, the lower row starts 50, 100: the mean of two values, then of four.
    const uint8_t* upper = values.Row(row);
    // The last row has none beneath it and is paired with itself.
    const uint8_t* lower = values.Row(std::min(row + half, values.height - 1));
    const int32_t last = values.width - 1;
    WithConstantStep(values.step, [=](auto step) {
        const auto pairAt = [=](int32_t x) { return upper[x * step] + lower[x * step]; };
        for (int32_t x = 0; x < last; ++x) {
            samples[2 * x] = static_cast<uint8_t>(pairAt(x) >> 1);
            samples[2 * x + 1] = static_cast<uint8_t>((pairAt(x) + pairAt(x + 1)) >> 2);
        }
        // The last column has no right neighbour, so its value is repeated. There must be at least
        // one column.
        samples[2 * last] = samples[2 * last + 1] = static_cast<uint8_t>(pairAt(last) >> 1);
    });
}

// `blenderFor(y)` gives, for a row of the blocks' samples, a function (x, value, strength, target) -> new value.
template <typename BlenderFor>
ZelStatus Blend(Allocator& allocator, const BlendBlocks& blocks, Plane<const uint8_t> target,
                Channel<uint8_t> component, BlenderFor blenderFor) {
    const Rect& area = blocks.inTarget;
    // Cropped to the bottom of the target, not of the blocks, so that the last lower row can
    // average with the real row beneath.
    const auto targets =
        Channel<const uint8_t>::Of(target.Crop(Rect::FromEdges(area.x, area.y, area.right(), target.height)));
    const Channel<uint8_t> samples = component.Crop(Rect::At(blocks.origin, {2 * area.width, 2 * area.height}));
    ZEL_TRY_ASSIGN(const auto expanded, OwnedPlane<uint8_t>::Create(allocator, {samples.width, 2}));
    uint8_t* strengthRow = expanded.view().Row(0);
    uint8_t* targetRow = expanded.view().Row(1);

    for (int32_t y = 0; y < samples.height; ++y) {
        ExpandRow(blocks.strengths, y / 2, y % 2, strengthRow);
        ExpandRow(targets, y / 2, y % 2, targetRow);
        WithConstantStep(samples.step,
                         [=, row = samples.Row(y), width = samples.width, blend = blenderFor(y)](auto step) {
                             for (int32_t x = 0; x < width; ++x) {
                                 const int32_t value = row[x * step];
                                 const int32_t blended = blend(x, value, strengthRow[x], targetRow[x]);
                                 // Strength 0 must bypass the formula: 255 * 200 >> 8 is 199, so
                                 // untouched skin would darken by one.
                                 row[x * step] = static_cast<uint8_t>(strengthRow[x] > 0 ? blended : value);
                             }
                         });
    }
    return ZEL_OK;
}

// 255 times the value that lies `strength` of the way to the target.
constexpr int32_t Mix(int32_t value, int32_t target, int32_t strength) {
    // At most 255 * 255 = 65025, which fits in 16 bits.
    return (255 - strength) * value + strength * target;
}

}  // namespace

ZelStatus BlendLuma(Allocator& allocator, const BlendBlocks& blocks, Plane<const uint8_t> target,
                    Channel<uint8_t> luma) {
    return Blend(allocator, blocks, target, luma, [](int32_t) {
        return [](int32_t, int32_t value, int32_t strength, int32_t goal) {
            // The shift divides by 256 instead of 255, so the result can end one below the exact
            // value but never above the old one.
            return goal < value ? Mix(value, goal, strength) >> 8 : value;
        };
    });
}

ZelStatus BlendLumaSharpened(Allocator& allocator, const BlendBlocks& blocks, Plane<const uint8_t> target,
                             Plane<const uint8_t> softLuma, uint32_t sharpening, Plane<uint8_t> luma) {
    // From here on any detail at all takes the result out of range.
    const auto amount = static_cast<int32_t>(std::min(sharpening, 1u << 16));
    // Take value 200, goal 100, strength 51, soft value 190 and a sharpening of 255. The mix is
    // 45900, the detail of 10 adds 2550, and 48450 / 255 gives 190. Where the detail would push
    // the result below 0 or up to the old value, the old value stays.
    return Blend(allocator, blocks, target, Channel<uint8_t>::Of(luma), [=](int32_t y) {
        return [amount, soft = softLuma.Row(y)](int32_t x, int32_t value, int32_t strength, int32_t goal) {
            const int32_t detail = std::clamp(value - soft[x], -128, 127);
            const int32_t mixed = Mix(value, goal, strength) + detail * amount;
            const bool darkens = (goal < value) & (mixed >= 0) & (mixed < 255 * value);
            return darkens ? static_cast<uint16_t>(mixed) / 255 : value;
        };
    });
}

ZelStatus BlendChroma(Allocator& allocator, const BlendBlocks& blocks, Plane<const uint8_t> target, uint8_t mean,
                      Channel<uint8_t> chroma) {
    return Blend(allocator, blocks, target, chroma, [mean](int32_t) {
        return [mean](int32_t, int32_t value, int32_t strength, int32_t goal) {
            // Works in both directions, unlike luma. With mean 150 and target 130 the goal is 140;
            // a value of 120 at strength 128 becomes 33160 >> 8 = 129.
            return Mix(value, (mean + goal) >> 1, strength) >> 8;
        };
    });
}

}  // namespace zel::cpudraw::deflash
