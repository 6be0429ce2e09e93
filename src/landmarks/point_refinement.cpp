#include "landmarks/point_refinement.h"

#include <algorithm>
#include <optional>

#include "landmarks/descriptors.h"

namespace zel::landmarks {
namespace {

constexpr int kMaxMapSide = 2 * kMaxSearchRange / kPixel + 1;
constexpr int kBlockSide = 3;

// A position that was not visited holds 0.
using ResponseMap = Plane<const int64_t>;

template <typename Value>
int64_t Respond(const PointWeights& weights, const std::array<Value, kDescriptorSize>& descriptor) {
    int64_t sum = 0;
    for (int i = 0; i < kDescriptorSize; ++i) sum += int64_t{weights[i]} * descriptor[i] >> 10;
    return sum;
}

std::optional<Point> LowestBlock(ResponseMap map, int columnStep) {
    std::optional<Point> lowest;
    int64_t lowestSum = 0;
    for (int y = 0; y + kBlockSide <= map.height; ++y) {
        for (int x = 0; x + kBlockSide <= map.width; x += columnStep) {
            int64_t sum = 0;
            for (int i = 0; i < kBlockSide * kBlockSide; ++i) sum += map.At(x + i % kBlockSide, y + i / kBlockSide);
            if (!lowest || sum < lowestSum) {
                lowest = Point{x, y};
                lowestSum = sum;
            }
        }
    }
    return lowest;
}

std::optional<Point> LowestResponse(ResponseMap map, Point block) {
    std::optional<Point> lowest;
    for (int y = block.y; y < block.y + kBlockSide; ++y) {
        for (int x = block.x; x < block.x + kBlockSide; ++x) {
            if (map.At(x, y) != 0 && (!lowest || map.At(x, y) < map.At(lowest->x, lowest->y))) lowest = Point{x, y};
        }
    }
    return lowest;
}

}  // namespace

Point RegressPoint(GreyView crop, Point point, Binning binning, const PointRegression& regression, int32_t maxMove) {
    const Descriptor descriptor = Describe(crop, point, binning);
    const auto excess = [&](const PointWeights& weights) {
        return static_cast<int32_t>(std::clamp<int64_t>(Respond(weights, descriptor), -maxMove, maxMove));
    };
    return point - Point{excess(regression.x), excess(regression.y)};
}

Point FfdPointSearch(GreyView crop, Point point, const PointSearch& search, const OrientationTable& orientations) {
    const auto reachOf = [](int32_t range) { return std::clamp(range, 0, kMaxSearchRange) / kPixel; };
    const Point reach = {reachOf(search.range.x), reachOf(search.range.y)};
    const Point first = RoundToPixel(point) - reach;
    if (!PatchFits(crop, first) || !PatchFits(crop, RoundToPixel(point) + reach)) return point;

    std::array<int64_t, kMaxMapSide * kMaxMapSide> responses{};
    const auto map = Plane<int64_t>::Packed(responses.data(), {2 * reach.x + 1, 2 * reach.y + 1});
    const int columnStep = crop.width == kMediumCrop.width ? 2 : 1;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; x += columnStep) {
            map.At(x, y) = Respond(search.filter, FfdPatchDescriptor72(crop, first + Point{x, y}, orientations));
        }
    }

    const std::optional<Point> block = LowestBlock(map, columnStep);
    const Point move = (block ? LowestResponse(map, *block) : std::nullopt).value_or(reach) - reach;
    return point + Point{move.x * kPixel, move.y * kPixel};
}

}  // namespace zel::landmarks
