// Each of the 23 x 8 evaluators is an instance of one of two templates. Type and symmetry are constants there, so
// that every instance compiles to straight-line code which reads each integral entry once.
#include "facedetect/cascade/feature_evaluators.h"

#include <algorithm>
#include <utility>

#include "facedetect/cascade/box_layouts.h"

namespace zel::facedetect {
namespace {

// One bin spans 32768 steps of the scaled sum.
constexpr int kBoxBinShift = 15;

// A symmetry of the window: the model's axes are reversed first, and then exchanged.
struct Symmetry {
    bool reversesX;
    bool reversesY;
    bool transposes;
};

// The index is the feature group. Group 2 reverses y and then exchanges the axes, so the model's
// top left corner lands at the top right: a quarter turn clockwise. Box layouts list their types
// in the same order, so the two must change together.
constexpr std::array<Symmetry, kFeatureGroupCount> kSymmetries = {{
    {false, false, false},
    {true, false, false},
    {false, true, true},
    {true, true, true},
    {true, true, false},
    {false, true, false},
    {true, false, true},
    {false, false, true},
}};

inline int32_t ToPixels(const FdEvalContext& context, int32_t units) {
    // Rounded down: 5 units at scale 1536 are 7680 >> 10 = 7 pixels.
    return (units * context.scale) >> 10;
}

// The index of the integral entry of a point given along the model's axes, which the symmetry has already reversed.
inline ptrdiff_t EntryAt(const FdEvalContext& context, Symmetry symmetry, int32_t modelX, int32_t modelY) {
    const int32_t column = ToPixels(context, symmetry.transposes ? modelY : modelX);
    const int32_t row = ToPixels(context, symmetry.transposes ? modelX : modelY);
    return context.integralOrigin + (row * context.integralStride + column);
}

// `top` and `bottom` are offsets of whole rows.
inline uint32_t SumOfBox(const uint32_t* anchor, ptrdiff_t left, ptrdiff_t right, ptrdiff_t top, ptrdiff_t bottom) {
    // Differences of unsigned entries are right modulo 2^32, so the integral itself may wrap as
    // long as the box's own sum fits.
    return (anchor[bottom + right] - anchor[bottom + left]) - (anchor[top + right] - anchor[top + left]);
}

// The sum of the cell that has number `kCell` in the model's 3 x 3 block.
template <Symmetry kSymmetry, int kCell>
inline uint32_t CensusCell(const FdEvalContext& context, const uint32_t* anchor) {
    // The anchor is the upper left corner of the middle cell, number 4. Cell 5 gives 5 % 3 - 1 = 1
    // along x and 5 / 3 - 1 = 0 along y, its right neighbour, or the left one when x is reversed.
    constexpr ptrdiff_t kAlongX = (kCell % 3 - 1) * (kSymmetry.reversesX ? -1 : 1);
    constexpr ptrdiff_t kAlongY = (kCell / 3 - 1) * (kSymmetry.reversesY ? -1 : 1);
    constexpr ptrdiff_t kColumn = kSymmetry.transposes ? kAlongY : kAlongX;
    constexpr ptrdiff_t kRow = kSymmetry.transposes ? kAlongX : kAlongY;
    return SumOfBox(anchor, kColumn * context.cellStep, (kColumn + 1) * context.cellStep, kRow * context.rowStep,
                    (kRow + 1) * context.rowStep);
}

// One bit for each cell but `kLeftOut`, the first cell's highest: whether it is brighter than the mean of the eight.
template <Symmetry kSymmetry, int kLeftOut, int... kBit>
inline uint32_t CensusCode(const FdEvalContext& context, const uint32_t* anchor, std::integer_sequence<int, kBit...>) {
    // The numbering skips the cell left out: without cell 4, bits 0 to 3 read cells 0 to 3 and
    // bits 4 to 7 read cells 5 to 8.
    const uint32_t cells[] = {CensusCell<kSymmetry, (kBit < kLeftOut ? kBit : kBit + 1)>(context, anchor)...};
    const uint32_t total = (cells[kBit] + ...);
    // The top bit of the wrapped difference tells that eight times the cell exceeds the total. For
    // seven cells of 10 and one of 20 the total is 90: 90 - 160 is negative and gives 1, 90 - 80
    // gives 0. A cell equal to the mean gives 0.
    return ((((total - 8 * cells[kBit]) >> 31) << (7 - kBit)) | ...);
}

// The type of a census record is the number of the cell that its code leaves out, so type 4
// compares the ring around the middle cell.
template <int kType, int kGroup>
int32_t EvaluateCensus(const FdEvalContext& context, const WeakFeature& record) {
    constexpr Symmetry kSymmetry = kSymmetries[kGroup];
    const auto& feature = static_cast<const CensusFeature&>(record);
    // A census position names the unit where the middle cell begins, so the mirror of unit x is
    // windowSize - 1 - x. Box anchors are edges between units and reflect to windowSize - x
    // instead.
    const int32_t last = context.windowSize - 1;
    const uint32_t* anchor =
        context.integral + EntryAt(context, kSymmetry, kSymmetry.reversesX ? last - feature.x : feature.x,
                                   kSymmetry.reversesY ? last - feature.y : feature.y);
    const uint32_t code = CensusCode<kSymmetry, kType>(context, anchor, std::make_integer_sequence<int, 8>{});
    return context.lutBase[feature.lut + code];
}

// A layout's extents in integral entries. Each is scaled on its own.
struct Extents {
    ptrdiff_t width;
    ptrdiff_t halfWidth;
    // Heights are already multiplied by the integral's stride, so that they serve as the row
    // offsets that SumOfBox expects.
    ptrdiff_t height;
    ptrdiff_t halfHeight;
};

template <int kType, size_t kIndex>
inline uint32_t WeightedSum(const uint32_t* anchor, const Extents& extents) {
    constexpr WeightedBox kBox = LayoutOfType(kType).boxes[kIndex];
    // An unused box must cost no reads of the integral, and this drops them when the template is
    // compiled.
    if constexpr (kBox.weight == 0) {
        return 0;
    } else {
        return static_cast<uint32_t>(kBox.weight) * SumOfBox(anchor,
                                                             kBox.columns.begin.Of(extents.width, extents.halfWidth),
                                                             kBox.columns.end.Of(extents.width, extents.halfWidth),
                                                             kBox.rows.begin.Of(extents.height, extents.halfHeight),
                                                             kBox.rows.end.Of(extents.height, extents.halfHeight));
    }
}

template <int kType>
inline uint32_t SumOfLayout(const uint32_t* anchor, const Extents& extents) {
    return WeightedSum<kType, 0>(anchor, extents) + WeightedSum<kType, 1>(anchor, extents) +
           WeightedSum<kType, 2>(anchor, extents) + WeightedSum<kType, 3>(anchor, extents);
}

// Frees a box sum of the window's contrast and size. The products wrap.
inline uint32_t BoxBin(uint32_t sum, int32_t signedNorm, int shift, int32_t scaleGain) {
    // Multiplying as unsigned makes overflow defined. The result goes back to signed before the
    // shift, so that a negative sum stays negative.
    const auto normalised = static_cast<int32_t>(sum * static_cast<uint32_t>(signedNorm));
    const auto shifted = static_cast<uint32_t>(normalised >> shift);
    const auto value = static_cast<int32_t>(shifted * static_cast<uint32_t>(scaleGain));
    // Bin 32 begins at zero. A value of -40000 shifts to -2 and selects bin 30; 2000000 shifts to
    // 61, is held at 31 and selects bin 63.
    return static_cast<uint32_t>(std::clamp(value >> kBoxBinShift, -kBoxLutSize / 2, kBoxLutSize / 2 - 1) +
                                 kBoxLutSize / 2);
}

// A box feature as it lies in the window: the layout of another type, or its negative.
struct PlacedBoxes {
    int type;
    int32_t sign;
    // Counted from the start of the integral, with the context's origin included.
    ptrdiff_t anchor;
    Extents extents;
    // At most 31, because shifting a 32-bit value any further is undefined.
    int shift;
};

// EvaluateBoxes passes type and group as constants, which inlining lets fold away; SiftByRecord
// passes them at run time, once for all its windows.
[[gnu::always_inline]] inline PlacedBoxes Place(const FdEvalContext& context, const BoxFeature& feature, int type,
                                                size_t group) {
    const Symmetry symmetry = kSymmetries[group];
    const BoxLayout& layout = LayoutOfType(type);
    int32_t x = feature.x;
    int32_t y = feature.y;
    // The layout's reach moves the reflected anchor to where the other layout expects it. Type 10
    // at x 8 with w 4 covers columns 4 to 8; in a window of 24 its mirror covers 16 to 20, and the
    // anchor is 24 - 8 + 4 = 20.
    if (symmetry.reversesX) x = context.windowSize - x + layout.reversedX.Of(feature.w, feature.w >> 1);
    if (symmetry.reversesY) y = context.windowSize - y + layout.reversedY.Of(feature.h, feature.h >> 1);
    // Exchanged only now, since the reversals above work along the model's own axes and need its w
    // and h.
    const int32_t width = symmetry.transposes ? feature.h : feature.w;
    const int32_t height = symmetry.transposes ? feature.w : feature.h;
    return {.type = layout.SeenType(group),
            .sign = layout.typeInGroup[group] < 0 ? -1 : 1,
            .anchor = EntryAt(context, symmetry, x, y),
            .extents = {ToPixels(context, width), ToPixels(context, width >> 1),
                        ToPixels(context, height) * context.integralStride,
                        ToPixels(context, height >> 1) * context.integralStride},
            .shift = std::min<int>(feature.shift, 31)};
}

template <int kType, int kGroup>
int32_t EvaluateBoxes(const FdEvalContext& context, const WeakFeature& record) {
    const auto& feature = static_cast<const BoxFeature&>(record);
    const PlacedBoxes boxes = Place(context, feature, kType, kGroup);
    const uint32_t sum =
        SumOfLayout<LayoutOfType(kType).SeenType(kGroup)>(context.integral + boxes.anchor, boxes.extents);
    // Putting the sign on the norm negates the product just as negating the sum would.
    return context
        .lutBase[feature.lut + BoxBin(sum, boxes.sign * context.varianceNorm, boxes.shift, context.scaleGain)];
}

// Compacts in place and keeps the windows' order. `kept` never runs ahead of the window being
// read, so no unread one is overwritten. Entries behind the returned count are leftovers.
size_t SiftWith(auto valueOf, MissRule rule, std::span<SiftedWindow> windows) {
    SiftedWindow* kept = windows.data();
    for (const SiftedWindow& window : windows) {
        const int32_t value = valueOf(window);
        // A sum equal to the threshold passes.
        const int32_t missed = window.sum + value < rule.threshold;
        // A miss takes the value out again and adds the credit. With sum 100, value 20, threshold
        // 130 and credit 5, the new sum is 105.
        const int32_t sum = window.sum + value + missed * (rule.credit - value);
        const int32_t misses = window.misses + missed;
        *kept = window;
        kept->sum = sum;
        kept->misses = static_cast<uint16_t>(misses);
        // Advancing by 0 lets the next window overwrite a dropped one, without a branch.
        kept += misses <= rule.allowed;
    }
    return static_cast<size_t>(kept - windows.data());
}

// `kType` is the layout as seen in the window, not the record's type, so one instance per layout
// serves all eight groups.
template <int kType>
size_t SiftByBoxes(const FdEvalContext& context, const BoxFeature& feature, const PlacedBoxes& boxes, MissRule rule,
                   std::span<SiftedWindow> windows) {
    // Copies, which the stores to `windows` cannot be taken to change.
    const auto valueOf = [boxes, integral = context.integral, lut = context.lutBase + feature.lut,
                          scaleGain = context.scaleGain](const SiftedWindow& window) {
        // The boxes are placed once for the context's window; another window of the same size
        // differs only by its offset.
        const uint32_t sum = SumOfLayout<kType>(integral + (boxes.anchor + window.offset), boxes.extents);
        return lut[BoxBin(sum, boxes.sign * window.norm, boxes.shift, scaleGain)];
    };
    return SiftWith(valueOf, rule, windows);
}

// Few windows get as far as the census records, so the plain evaluator serves.
size_t SiftByCensus(FdEvalContext context, const WeakFeature& record, MissRule rule, std::span<SiftedWindow> windows) {
    const FeatureEvaluator evaluate = (*context.featureTable)[record.type];
    const ptrdiff_t origin = context.integralOrigin;
    const auto valueOf = [&](const SiftedWindow& window) {
        // Set from the saved origin each time, so offsets do not add up. The context is this
        // function's own copy, and the caller's stays as it was.
        context.integralOrigin = origin + window.offset;
        return evaluate(context, record);
    };
    return SiftWith(valueOf, rule, windows);
}

template <int... kLayout>
constexpr auto MakeSifters(std::integer_sequence<int, kLayout...>) {
    return std::array{SiftByBoxes<kCensusTypeCount + kLayout>...};
}

template <int kType, int kGroup>
constexpr FeatureEvaluator EvaluatorOf() {
    // Decided at compile time, so that neither template is instantiated for a type of the other
    // kind.
    if constexpr (kType < kCensusTypeCount) {
        return EvaluateCensus<kType, kGroup>;
    } else {
        return EvaluateBoxes<kType, kGroup>;
    }
}

template <int kGroup, int... kType>
constexpr FeatureGroupTable MakeGroup(std::integer_sequence<int, kType...>) {
    // The position in the table is the record's type, which is how SiftByCensus looks it up.
    return {EvaluatorOf<kType, kGroup>()...};
}

template <int... kGroup>
constexpr std::array<FeatureGroupTable, kFeatureGroupCount> MakeGroups(std::integer_sequence<int, kGroup...>) {
    return {MakeGroup<kGroup>(std::make_integer_sequence<int, kFeatureTypeCount>{})...};
}

}  // namespace

constinit const std::array<FeatureGroupTable, kFeatureGroupCount> kFeatureGroups =
    MakeGroups(std::make_integer_sequence<int, kFeatureGroupCount>{});

size_t SiftByRecord(const FdEvalContext& context, const WeakFeature& record, MissRule rule,
                    std::span<SiftedWindow> windows) {
    if (record.type < kCensusTypeCount) return SiftByCensus(context, record, rule, windows);
    const auto& feature = static_cast<const BoxFeature&>(record);
    static constexpr auto kSifters = MakeSifters(std::make_integer_sequence<int, kBoxLayouts.size()>{});
    // The group is recovered from the table's position, so the context must point into
    // kFeatureGroups and not at a copy.
    const auto group = static_cast<size_t>(context.featureTable - kFeatureGroups.data());
    const PlacedBoxes boxes = Place(context, feature, feature.type, group);
    // MakeSifters starts at the first box type, so type 9 is entry 0.
    return kSifters[static_cast<size_t>(boxes.type - kCensusTypeCount)](context, feature, boxes, rule, windows);
}

}  // namespace zel::facedetect
