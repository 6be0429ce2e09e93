/*
 * Learns how to move single points of a face closer to their true places, by ridge regression on
 * descriptors of the patch around each point. Every point first gets a regression; the points it
 * helps least get a learnt filter and a small search instead. The training faces rank the points
 * and choose the reach of the searches, while the validation faces only decide whether a finished
 * table is switched on. Weights are stored as integers at 1024 times their value.
 */
#include "refiners.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "corpus/parallel.h"
#include "landmarks/descriptors.h"
#include "landmarks/point_refinement.h"
#include "ridge.h"
#include "selection.h"

namespace lmtrain {
namespace {

using namespace zel;
using namespace zel::landmarks;

// The ridge strengths offered to every solve, each about three times the one before.
constexpr double kStrengths[] = {0.01, 0.03, 0.1, 0.3, 1, 3};
constexpr size_t kMaxSearchSamples = 4000;  // Each gives a filter example at every pixel about its point.
constexpr int kMaxSearchReach = 3;          // In candidates to either side.

uint64_t KeyOf(const CropSample& sample, uint32_t copy = 0) {
    // The copy fills the upper 32 bits and the sample's key the lower ones: copy 2 of sample 5
    // gives 8589934597. The widening has to come before the shift, as shifting a 32-bit value by
    // 32 is undefined.
    return (uint64_t{copy} << 32) | sample.key;
}

PointRegression TrainRegression(const std::vector<const CropSample*>& samples, int point, Binning binning,
                                int32_t maxMove) {
    Ridge ridge(kDescriptorSize, 2, false);
    for (const CropSample* sample : samples) {
        if (!sample->known[point]) continue;
        // The target is the error, present place minus true place: a point at 105 that belongs at
        // 100 teaches +5. It is clamped to the largest move, so that a badly lost point does not
        // dominate the fit.
        const Point error = sample->points[point] - sample->truth[point];
        const std::array<float, 2> targets = {std::clamp<float>(error.x, -maxMove, maxMove),
                                              std::clamp<float>(error.y, -maxMove, maxMove)};
        ridge.Add(KeyOf(*sample), Describe(sample->view(), sample->points[point], binning), targets);
    }
    PointRegression regression{};
    // A point that no sample knows keeps weights of zero.
    if (ridge.size() == 0) return regression;
    const Eigen::MatrixXd solution = ridge.Solve(kStrengths).all;
    for (int j = 0; j < kDescriptorSize; ++j) {
        regression.x[j] = static_cast<int32_t>(std::lround(solution(j, 0) * 1024));
        regression.y[j] = static_cast<int32_t>(std::lround(solution(j, 1) * 1024));
    }
    return regression;
}

// A filter whose response grows with the distance from the point's true place, learnt at every pixel that a search
// of the widest reach could look at.
PointWeights TrainFilter(const std::vector<const CropSample*>& samples, int point, const OrientationTable& table,
                         int cropWidth) {
    // The widest reach is 3, plus a margin of one pixel. On the medium crop that is 7 pixels
    // sideways and 4 up and down, so 15 x 9 = 135 examples a face; on other widths it is 9 x 9 =
    // 81.
    const Point reach = {SearchReachX(cropWidth, kMaxSearchReach) + 1, kMaxSearchReach + 1};
    Ridge ridge(kDescriptorSize, 1);
    size_t used = 0;
    for (const CropSample* sample : samples) {
        if (!sample->known[point]) continue;
        // Only faces that know the point are counted, so the limit is on usable faces and not on
        // those looked at.
        if (used++ >= kMaxSearchSamples) break;
        const Point truth = RoundToPixel(sample->truth[point]);
        for (int dy = -reach.y; dy <= reach.y; ++dy) {
            for (int dx = -reach.x; dx <= reach.x; ++dx) {
                const Point pixel = truth + Point{dx, dy};
                // Near the crop's edge the patch would reach outside the image, so such places
                // give no example.
                if (!PatchFits(sample->view(), pixel)) continue;
                const SearchDescriptor descriptor = FfdPatchDescriptor72(sample->view(), pixel, table);
                std::array<float, kDescriptorSize> features;
                std::ranges::copy(descriptor, features.begin());
                // Three pixels across and four down give 1024 * 5 = 5120; the true pixel itself
                // gives 0, so a search looks for the lowest response.
                const std::array<float, 1> target = {static_cast<float>(1024 * std::hypot(dx, dy))};
                // Numbers the offsets row by row in a grid of 33 x 33: the centre is 16 * 33 + 16
                // = 544. The numbers stay distinct while offsets lie within 16 pixels, which the
                // reach above keeps to.
                ridge.Add(KeyOf(*sample, static_cast<uint32_t>((dy + 16) * 33 + dx + 16)),
                          std::span<const float>(features), target);
            }
        }
    }
    PointWeights filter{};
    if (ridge.size() == 0) return filter;
    const Eigen::MatrixXd solution = ridge.Solve(kStrengths).all;
    for (int j = 0; j < kDescriptorSize; ++j) filter[j] = static_cast<int32_t>(std::lround(solution(j, 0) * 1024));
    return filter;
}

PointGain MeasureSearch(const std::vector<const CropSample*>& samples, int point, const PointSearch& search,
                        const OrientationTable& table) {
    return MeasureMove(samples, point, [&](const CropSample& sample) {
        return FfdPointSearch(sample.view(), sample.points[point], search, table);
    });
}

}  // namespace

// The medium crop is searched twice as far sideways: a reach of 2 up and down means 4 across.
int32_t SearchReachX(int cropWidth, int reachY) {
    return cropWidth == kMediumCrop.width ? 2 * reachY : reachY;
}

template <int kSearched>
void TrainRefiners(const RefinerSamples& samples, const RefinerSamples& validation, std::span<const Binning> binning,
                   std::span<const OrientationTable> orientations, int32_t maxMove, const char* level,
                   PointRefiners<kSearched>& refiners) {
    // Each point's own regression, and how much it helps the faces that it learnt from.
    std::array<PointRegression, kRegressedCount> regressions{};
    // The share of the error that remains, so smaller is better: from 2.0 to 1.5 pixels gives
    // 0.75.
    std::array<double, kRegressedCount> gains{};
    // Each task writes only the entries of its own point, so the points can be trained in parallel
    // without a lock.
    corpus::ParallelFor(kRegressedCount, [&](size_t index) {
        const int point = static_cast<int>(index);
        regressions[point] = TrainRegression(samples.all, point, binning[point], maxMove);
        const PointGain gain = MeasureMove(samples.all, point, [&](const CropSample& sample) {
            return RegressPoint(sample.view(), sample.points[point], binning[point], regressions[point], maxMove);
        });
        // Where there was no error to begin with, the share counts as 1, which also avoids
        // dividing by zero.
        gains[point] = gain.before > 0 ? gain.after / gain.before : 1;
    });

    // The points that their regression helps least are searched instead.
    std::array<int, kRegressedCount> order;
    std::iota(order.begin(), order.end(), 0);
    // The largest remaining share comes first. The stable sort leaves equal points in number
    // order, so the choice is the same on every run.
    std::ranges::stable_sort(order, [&](int a, int b) { return gains[a] > gains[b]; });
    std::array<bool, kRegressedCount> searched{};
    for (int i = 0; i < kSearched; ++i) searched[order[i]] = true;

    std::printf("  single points on the crop of %s:\n", level);
    // The tables are packed without gaps in point order, and each iterator advances only for its
    // own kind. If points 0 and 2 are regressed and 1 is searched, point 2 has the second
    // regression; the `regressed` flags must be counted to find it.
    auto regression = refiners.regressions.begin();
    auto search = refiners.searches.begin();
    int kept = 0;
    for (int point = 0; point < kRegressedCount; ++point) {
        refiners.regressed[point] = !searched[point];
        if (!searched[point]) {
            *regression = regressions[point];
            const PointGain gain = MeasureMove(validation.all, point, [&](const CropSample& sample) {
                return RegressPoint(sample.view(), sample.points[point], binning[point], *regression, maxMove);
            });
            // A table that does not help on the validation faces is still stored, but its flag is
            // off.
            refiners.refined[point] = gain.Helps();
            kept += gain.Helps();
            ++regression;
            continue;
        }
        // The binning's value is the index of its table, so a searched point needs an orientation
        // table for its binning, and at least one sample in the searched list.
        const OrientationTable& table = orientations[static_cast<int>(binning[point])];
        search->filter = TrainFilter(samples.searched, point, table, samples.searched.front()->width);
        // The reach that brings the point closest on the faces that taught the filter; then whether that helps
        // faces that did not.
        double bestError = INFINITY;
        for (int reach = 1; reach <= kMaxSearchReach; ++reach) {
            const int cropWidth = samples.searched.front()->width;
            // The range only grows with the reach, so once one is too wide the rest are too.
            if (SearchReachX(cropWidth, reach) * kPixel > kMaxSearchRange) break;
            PointSearch trial = *search;
            trial.range = {SearchReachX(cropWidth, reach) * kPixel, reach * kPixel};
            const double error = MeasureSearch(samples.searched, point, trial, table).after;
            // Only a strictly smaller error replaces the choice, so of two equal reaches the
            // shorter one stays.
            if (error < bestError) bestError = error, search->range = trial.range;
        }
        const PointGain gain = MeasureSearch(validation.searched, point, *search, table);
        refiners.refined[point] = gain.Helps();
        std::printf("    point %2d is searched %d x %d pixels about, %.3f -> %.3f px on val: %s\n", point,
                    search->range.x / kPixel, search->range.y / kPixel, gain.before, gain.after,
                    gain.Helps() ? "kept" : "off");
        ++search;
    }
    std::printf("    %d of %d regressed points keep their regression\n", kept, kRegressedCount - kSearched);
    std::fflush(stdout);
}

// The template's body is in this source file, so each number of searched points in use must be
// instantiated here; another number would fail to link. With 0 every point keeps its regression
// and no orientation table is read.
template void TrainRefiners(const RefinerSamples&, const RefinerSamples&, std::span<const Binning>,
                            std::span<const OrientationTable>, int32_t, const char*, PointRefiners<kSearchedCount>&);
template void TrainRefiners(const RefinerSamples&, const RefinerSamples&, std::span<const Binning>,
                            std::span<const OrientationTable>, int32_t, const char*, PointRefiners<0>&);

}  // namespace lmtrain
