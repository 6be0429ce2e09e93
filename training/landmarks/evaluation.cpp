#include "evaluation.h"

#include <cmath>
#include <cstdio>

#include "corpus/parallel.h"
#include "landmarks/fit.h"

namespace lmtrain {
namespace {

using namespace zel;
using namespace zel::landmarks;

struct Errors {
    float inner = NAN, outline = NAN;  // Percent of the frontal eye distance.
};

// The eye distance of a profile says little of its size; a frontal face's eyes lie about 1/1.1 of the way from
// their middle to the mouth apart.
double ScaleOf(const Scene& scene) {
    constexpr double kMouthDrop = 1.1;
    if (std::abs(scene.yaw) < 55) return scene.frontalEyeDistance;
    const auto centre = [&](int first, int count) {
        double x = 0, y = 0;
        for (int i = first; i < first + count; ++i) x += scene.truth[i].x / 1024.0, y += scene.truth[i].y / 1024.0;
        return std::pair(x / count, y / count);
    };
    const auto [leftX, leftY] = centre(12, 6);
    const auto [rightX, rightY] = centre(18, 6);
    const auto [mouthX, mouthY] = centre(32, 12);
    return std::hypot(mouthX - (leftX + rightX) / 2, mouthY - (leftY + rightY) / 2) / kMouthDrop;
}

// As the library reports the points: whole pixels.
Errors Measure(const Scene& scene, const Shape& fitted) {
    const auto mean = [&](int first, int last) {
        double sum = 0;
        int count = 0;
        for (int i = first; i <= last; ++i) {
            if (!scene.known[i]) continue;
            const double x = (fitted[i].x + 512) >> 10, y = (fitted[i].y + 512) >> 10;
            sum += std::hypot(x - scene.truth[i].x / 1024.0, y - scene.truth[i].y / 1024.0);
            ++count;
        }
        return count ? static_cast<float>(100 * sum / count / ScaleOf(scene)) : NAN;
    };
    return {mean(0, 46), mean(47, 61)};
}

Errors Fit(const Model& model, const Scene& scene, const GreyFrame& frame, FitSettings settings) {
    FfdFaceRecord record{.input = scene.input};
    record.yaw = scene.input.yaw;
    const ZelStatus status = FfdFitFace(zel::MallocAllocator(), model, settings, frame.view(), record);
    if (status < ZEL_OK || !record.work) return {};
    return Measure(scene, record.work->points);
}

struct Tally {
    double sum = 0;
    int count = 0;
    void Add(float value) {
        if (!std::isnan(value)) sum += value, ++count;
    }
    double mean() const { return count ? sum / count : NAN; }
};

}  // namespace

Accuracy Evaluate(const Model& model, const std::vector<Scene>& scenes, const SceneMaker& maker,
                  const std::string& name) {
    constexpr int kLevels = 4;
    struct Result {
        std::array<Errors, kLevels> still;
        Errors video;
    };
    std::vector<Result> results(scenes.size());
    corpus::ParallelFor(scenes.size(), [&](size_t i) {
        const Scene& scene = scenes[i];
        if (!scene.detected) return;
        const GreyFrame frame = maker.Render(scene.key);
        for (int levels = 1; levels <= kLevels; ++levels) {
            results[i].still[levels - 1] = Fit(model, scene, frame, {.levels = levels});
        }
        results[i].video = Fit(model, scene, frame, {.tracking = true, .smoothingPercent = 50});
    });

    Accuracy accuracy;
    std::printf("%s on val (%% of the frontal eye distance, points 0-46; outline 47-61):\n", name.c_str());
    std::printf("  %-8s %12s %12s %12s %12s %12s\n", "levels", "yaw<20", "yaw 20-55", "outline<20", ">10% yaw<20",
                "video<20");
    for (int level = 0; level < kLevels; ++level) {
        Tally frontal, turned, outline, failures, large, video;
        for (size_t i = 0; i < scenes.size(); ++i) {
            if (!scenes[i].detected) continue;
            const float yaw = std::abs(scenes[i].yaw);
            const Errors& errors = results[i].still[level];
            if (yaw < 20) {
                frontal.Add(errors.inner);
                outline.Add(errors.outline);
                if (!std::isnan(errors.inner)) failures.Add(errors.inner > 10 ? 100 : 0);
                if (level == kLevels - 1) video.Add(results[i].video.inner);
            } else if (yaw < 55) {
                turned.Add(errors.inner);
            }
        }
        std::printf("  %-8d %12.2f %12.2f %12.2f %12.2f %12.2f\n", level + 1, frontal.mean(), turned.mean(),
                    outline.mean(), failures.mean(), level == kLevels - 1 ? video.mean() : NAN);
        if (level == kLevels - 1) {
            accuracy = {frontal.mean(), turned.mean(), outline.mean(), failures.mean(), video.mean()};
        }
    }
    // Profiles, from their start and after the whole fit.
    Tally profileStart, profileFit;
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (!scenes[i].detected || std::abs(scenes[i].yaw) < 55) continue;
        profileStart.Add(results[i].still[0].inner);
        profileFit.Add(results[i].still[kLevels - 1].inner);
    }
    std::printf("  yaw 55 and more (%d faces, over eyes-to-mouth / 1.1): %.2f at the start, %.2f fitted\n",
                profileFit.count, profileStart.mean(), profileFit.mean());
    // Turned faces by what the detector said of them: frontal, turned or not found at all.
    Tally byDetectorYaw[3];
    for (size_t i = 0; i < scenes.size(); ++i) {
        const float yaw = std::abs(scenes[i].yaw);
        if (!scenes[i].detected || yaw < 20 || yaw >= 55) continue;
        const int told = std::abs(scenes[i].input.yaw);
        byDetectorYaw[told == 0 ? 0 : told < 60 ? 1 : 2].Add(results[i].still[kLevels - 1].inner);
    }
    std::printf("  yaw 20-55 by the detector's yaw 0, 45, 90: %.2f (%d), %.2f (%d), %.2f (%d)\n",
                byDetectorYaw[0].mean(), byDetectorYaw[0].count, byDetectorYaw[1].mean(), byDetectorYaw[1].count,
                byDetectorYaw[2].mean(), byDetectorYaw[2].count);
    // The finer stages run only on large faces; their gain shows there.
    Tally largeByLevel[kLevels];
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (!scenes[i].detected || std::abs(scenes[i].yaw) >= 20 || scenes[i].eyeDistance < 60) continue;
        for (int level = 0; level < kLevels; ++level) largeByLevel[level].Add(results[i].still[level].inner);
    }
    std::printf("  eyes 60 px apart or more, yaw<20 (%d faces):", largeByLevel[0].count);
    for (const Tally& tally : largeByLevel) std::printf(" %.2f", tally.mean());
    std::printf("\n");
    std::fflush(stdout);
    return accuracy;
}

}  // namespace lmtrain
