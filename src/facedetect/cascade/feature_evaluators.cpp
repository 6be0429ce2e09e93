// Each of the 23 x 8 evaluators is an instance of one of two templates. Type and symmetry are constants there, so
// that every instance compiles to straight-line code which reads each integral entry once.
#include "facedetect/cascade/feature_evaluators.h"

#include <algorithm>
#include <utility>

#include "facedetect/cascade/box_layouts.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kBoxValueLimit = 1 << 20;
constexpr int kBoxBinShift = 15;

// A symmetry of the window: the model's axes are reversed first, and then exchanged.
struct Symmetry {
    bool reversesX;
    bool reversesY;
    bool transposes;
};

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
    return (units * context.scale) >> 10;
}

// The integral entry of a point given along the model's axes, which the symmetry has already reversed.
template <Symmetry kSymmetry>
inline const uint32_t* EntryAt(const FdEvalContext& context, int32_t modelX, int32_t modelY) {
    const int32_t column = ToPixels(context, kSymmetry.transposes ? modelY : modelX);
    const int32_t row = ToPixels(context, kSymmetry.transposes ? modelX : modelY);
    return context.integral + (context.integralOrigin + (row * context.integralStride + column));
}

// `top` and `bottom` are offsets of whole rows.
inline uint32_t SumOfBox(const uint32_t* anchor, ptrdiff_t left, ptrdiff_t right, ptrdiff_t top, ptrdiff_t bottom) {
    return (anchor[bottom + right] - anchor[bottom + left]) - (anchor[top + right] - anchor[top + left]);
}

// The sum of the cell that has number `kCell` in the model's 3 x 3 block.
template <Symmetry kSymmetry, int kCell>
inline uint32_t CensusCell(const FdEvalContext& context, const uint32_t* anchor) {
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
    const uint32_t cells[] = {CensusCell<kSymmetry, (kBit < kLeftOut ? kBit : kBit + 1)>(context, anchor)...};
    const uint32_t total = (cells[kBit] + ...);
    return ((((total - 8 * cells[kBit]) >> 31) << (7 - kBit)) | ...);
}

template <int kType, int kGroup>
int32_t EvaluateCensus(const FdEvalContext& context, const WeakFeature& record) {
    constexpr Symmetry kSymmetry = kSymmetries[kGroup];
    const auto& feature = static_cast<const CensusFeature&>(record);
    const int32_t last = context.windowSize - 1;
    const uint32_t* anchor = EntryAt<kSymmetry>(context, kSymmetry.reversesX ? last - feature.x : feature.x,
                                                kSymmetry.reversesY ? last - feature.y : feature.y);
    const uint32_t code = CensusCode<kSymmetry, kType>(context, anchor, std::make_integer_sequence<int, 8>{});
    return context.lutBase[feature.lut + code];
}

// A layout's extents in integral entries. Each is scaled on its own.
struct Extents {
    int32_t width;
    int32_t halfWidth;
    int32_t height;
    int32_t halfHeight;
};

template <int kType, size_t kIndex>
inline uint32_t WeightedSum(const uint32_t* anchor, const Extents& extents) {
    constexpr WeightedBox kBox = LayoutOfType(kType).boxes[kIndex];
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

// Frees a box sum of the window's contrast and size. The products wrap.
inline uint32_t BoxBin(const FdEvalContext& context, uint32_t sum, uint8_t shift) {
    const auto normalised = static_cast<int32_t>(sum * static_cast<uint32_t>(context.varianceNorm));
    const auto shifted = static_cast<uint32_t>(normalised >> std::min<int>(shift, 31));
    const auto value = static_cast<int32_t>(shifted * static_cast<uint32_t>(context.scaleGain));
    return static_cast<uint32_t>(std::clamp(value, -kBoxValueLimit, kBoxValueLimit - 1) + kBoxValueLimit) >>
           kBoxBinShift;
}

template <int kType, int kGroup>
int32_t EvaluateBoxes(const FdEvalContext& context, const WeakFeature& record) {
    constexpr Symmetry kSymmetry = kSymmetries[kGroup];
    constexpr BoxLayout kLayout = LayoutOfType(kType);
    constexpr bool kNegated = kLayout.typeInGroup[kGroup] < 0;
    constexpr int kSeen = kNegated ? -kLayout.typeInGroup[kGroup] : kLayout.typeInGroup[kGroup];

    const auto& feature = static_cast<const BoxFeature&>(record);
    int32_t x = feature.x;
    int32_t y = feature.y;
    if (kSymmetry.reversesX) x = context.windowSize - x + kLayout.reversedX.Of(feature.w, feature.w >> 1);
    if (kSymmetry.reversesY) y = context.windowSize - y + kLayout.reversedY.Of(feature.h, feature.h >> 1);
    const uint32_t* anchor = EntryAt<kSymmetry>(context, x, y);

    const int32_t width = kSymmetry.transposes ? feature.h : feature.w;
    const int32_t height = kSymmetry.transposes ? feature.w : feature.h;
    const Extents extents{ToPixels(context, width), ToPixels(context, width >> 1),
                          ToPixels(context, height) * context.integralStride,
                          ToPixels(context, height >> 1) * context.integralStride};
    const uint32_t sum = WeightedSum<kSeen, 0>(anchor, extents) + WeightedSum<kSeen, 1>(anchor, extents) +
                         WeightedSum<kSeen, 2>(anchor, extents) + WeightedSum<kSeen, 3>(anchor, extents);
    return context.lutBase[feature.lut + BoxBin(context, kNegated ? 0u - sum : sum, feature.shift)];
}

template <int kType, int kGroup>
constexpr FeatureEvaluator EvaluatorOf() {
    if constexpr (kType < kCensusTypeCount) {
        return EvaluateCensus<kType, kGroup>;
    } else {
        return EvaluateBoxes<kType, kGroup>;
    }
}

template <int kGroup, int... kType>
constexpr FeatureGroupTable MakeGroup(std::integer_sequence<int, kType...>) {
    return {EvaluatorOf<kType, kGroup>()...};
}

template <int... kGroup>
constexpr std::array<FeatureGroupTable, kFeatureGroupCount> MakeGroups(std::integer_sequence<int, kGroup...>) {
    return {MakeGroup<kGroup>(std::make_integer_sequence<int, kFeatureTypeCount>{})...};
}

}  // namespace

constinit const std::array<FeatureGroupTable, kFeatureGroupCount> kFeatureGroups =
    MakeGroups(std::make_integer_sequence<int, kFeatureGroupCount>{});

}  // namespace zel::facedetect
