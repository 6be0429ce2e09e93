/*
 * Cuts training windows out of pictures and reads features from them with the detector's
 * evaluators. SearchImage builds the integral images that both steps need. CutSample keeps the
 * pixels of a window together with the norm measured in its picture, and ReadBins later prepares
 * each patch again and evaluates every feature on it with that stored norm. Because the table in
 * use is the identity, an evaluator's result is the bin itself.
 */
#include "facedetect/sample.h"

#include <algorithm>
#include <numeric>

#include "corpus/parallel.h"
#include "facedetect/image/integral_image.h"

namespace facetrain {
namespace {

constexpr size_t kSamplesPerBlock = 64;  // A cache line of each row.
constexpr int kVarianceShift = 15;       // A little flatter than the detector accepts in good light.

// With this as its table, an evaluator returns the index that it selects.
constexpr auto kIdentityLut = [] {
    std::array<int16_t, fd::kCensusLutSize> lut{};
    std::iota(lut.begin(), lut.end(), 0);
    return lut;
}();

}  // namespace

fd::WindowContext& SearchImage::Prepare(zel::Plane<const uint8_t> picture) {
    const auto area = static_cast<size_t>(picture.size().area());
    // One buffer holds both integral images, one after the other. It only grows, so one object can
    // serve many pictures without new allocations.
    entries_.resize(std::max(entries_.size(), 2 * area));
    const fd::IntegralImages images{zel::Plane<uint32_t>::Packed(entries_.data(), picture.size()),
                                    zel::Plane<uint32_t>::Packed(entries_.data() + area, picture.size())};
    context_ = {.integral = images.integral,
                .integralSq = images.integralSq,
                .searchRect = picture.bounds(),
                .areaShift = fd::AreaShift(picture.size()),
                .varianceShift = kVarianceShift};
    fd::FdBuildIntegralImages(picture, picture.bounds(), {.areaShift = context_.areaShift}, images);
    return context_;
}

// The context's scale must be set first, as the side comes from it. The corner must be at least 1
// both ways: side 40 at (10, 20) crops 41 x 41 pixels from (9, 19).
Sample CutSample(zel::Plane<const uint8_t> picture, const fd::WindowContext& context, zel::Point corner,
                 fd::WindowPart part, int group) {
    const int side = context.windowPixels();
    return {GreyImage(picture.Crop({corner.x - 1, corner.y - 1, side + 1, side + 1})),
            fd::VarianceNorm(context, fd::PartOfWindow({corner.x, corner.y, side, side}, part)), group};
}

std::vector<BinRow> ReadBins(std::span<const Feature> features, std::span<const Sample* const> samples,
                             int windowSize) {
    // Features of one type in a row keep the indirect calls predictable.
    std::vector<size_t> order(features.size());
    std::iota(order.begin(), order.end(), 0);
    // Types 12, 9, 12 give the order 1, 0, 2. The copy at the end writes through `order`, so the
    // rows come back in the caller's order.
    std::ranges::stable_sort(order, {}, [&](size_t i) { return features[i].type; });
    std::vector<Record> records;
    for (const size_t i : order) records.emplace_back(features[i]);

    std::vector<BinRow> rows(features.size());
    corpus::ParallelFor(
        rows.size(), [&](size_t i) { rows[i].resize(samples.size()); }, 16);
    // Rounded up: 130 samples make blocks of 64, 64 and 2. The rows have their full size by now,
    // and each block writes its own stretch of them, so no lock is needed.
    corpus::ParallelFor((samples.size() + kSamplesPerBlock - 1) / kSamplesPerBlock, [&](size_t block) {
        const size_t first = block * kSamplesPerBlock;
        const size_t count = std::min(kSamplesPerBlock, samples.size() - first);
        std::vector<std::array<uint8_t, kSamplesPerBlock>> bins(records.size());
        SearchImage image;
        for (size_t s = 0; s < count; ++s) {
            const Sample& sample = *samples[first + s];
            fd::WindowContext& window = image.Prepare(sample.patch.view());
            window.SetScale(windowSize, ScaleOfWindow(sample.patch.width - 1, windowSize));
            // The window starts at (1, 1), after the patch's extra row and column.
            const fd::FdEvalContext context =
                fd::MakeEvalContext(window, 1, 1, sample.norm, sample.group, kIdentityLut.data());
            for (size_t f = 0; f < records.size(); ++f) {
                const fd::WeakFeature& record = records[f].get();
                bins[f][s] = static_cast<uint8_t>((*context.featureTable)[record.type](context, record));
            }
        }
        for (size_t f = 0; f < records.size(); ++f) std::copy_n(bins[f].begin(), count, &rows[order[f]][first]);
    });
    return rows;
}

// The pointers hold only while the samples stay where they are; a vector that grows may move them.
std::vector<const Sample*> PointersTo(std::span<const Sample> samples) {
    std::vector<const Sample*> pointers;
    for (const Sample& sample : samples) pointers.push_back(&sample);
    return pointers;
}

}  // namespace facetrain
