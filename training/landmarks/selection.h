// Which of the tables that move single points the model keeps: those that bring their point closer on faces that
// they did not learn from.
#pragma once

#include <cmath>
#include <cstdio>
#include <vector>

#include "corpus/parallel.h"
#include "samples.h"

namespace lmtrain {

// The mean error of one point, in crop pixels, where it stood and where a table moves it.
struct PointGain {
    double before = 0;
    double after = 0;
    size_t count = 0;

    // By a share that noise alone would rarely give.
    bool Helps() const { return count > 0 && after < (1 - kMinShare) * before; }

private:
    static constexpr double kMinShare = 0.01;
};

// `move` gives the point's new place in a sample.
template <typename Move>
PointGain MeasureMove(const std::vector<const CropSample*>& samples, int point, const Move& move) {
    std::vector<double> before(samples.size()), after(samples.size());
    corpus::ParallelFor(
        samples.size(),
        [&](size_t i) {
            const CropSample& sample = *samples[i];
            if (!sample.known[point]) return;
            const zel::Point truth = sample.truth[point], from = sample.points[point], to = move(sample);
            before[i] = std::hypot(from.x - truth.x, from.y - truth.y) / 1024.0;
            after[i] = std::hypot(to.x - truth.x, to.y - truth.y) / 1024.0;
        },
        16);
    PointGain gain;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (!samples[i]->known[point]) continue;
        gain.before += before[i];
        gain.after += after[i];
        ++gain.count;
    }
    if (gain.count > 0) gain.before /= static_cast<double>(gain.count), gain.after /= static_cast<double>(gain.count);
    return gain;
}

}  // namespace lmtrain
