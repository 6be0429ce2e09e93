/*
 * Measures a model against scenes whose true points are known. A parallel loop renders each
 * detected scene and fits it as a still with one to four levels, once in tracking mode and, if it
 * is turned far, through the coarse profile steps alone. Serial loops then sort the stored errors
 * by yaw, size or detector verdict and print their means. A missing error is NAN throughout, and
 * the tallies pass over it, so a failed fit drops out of a mean instead of counting as zero.
 */
#include "evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "corpus/parallel.h"
#include "landmarks/fit.h"
#include "landmarks/refine.h"
#include "landmarks/start_shape.h"
#include "landmarks/tracking.h"

namespace lmtrain {
namespace {

using namespace zel;
using namespace zel::landmarks;

struct Errors {
    float inner = NAN, outline = NAN;  // Percent of the frontal eye distance.
    FitScores scores;
};

// The eye distance of a profile says little of its size; a frontal face's eyes lie about 1/1.1 of the way from
// their middle to the mouth apart.
double ScaleOf(const Scene& scene) {
    constexpr double kMouthDrop = 1.1;
    if (std::abs(scene.yaw) < 55) return scene.frontalEyeDistance;
    // The mean of `count` points from `first` on, brought from 1/1024 pixel to pixels.
    const auto centre = [&](int first, int count) {
        double x = 0, y = 0;
        for (int i = first; i < first + count; ++i) x += scene.truth[i].x / 1024.0, y += scene.truth[i].y / 1024.0;
        return std::pair(x / count, y / count);
    };
    const auto [leftX, leftY] = centre(12, 6);
    const auto [rightX, rightY] = centre(18, 6);
    const auto [mouthX, mouthY] = centre(32, 12);
    // Eyes whose middle lies 55 pixels from the mouth's centre give a scale of 50.
    return std::hypot(mouthX - (leftX + rightX) / 2, mouthY - (leftY + rightY) / 2) / kMouthDrop;
}

// As the library reports the points: whole pixels.
Errors Measure(const Scene& scene, const Shape& fitted) {
    // The mean distance over the known points from `first` to `last`, both included, as a
    // percentage of the scene's scale: a mean miss of 2 pixels at a scale of 50 gives 4. Only the
    // fitted point is rounded; the truth keeps its fraction. With no known point the result is
    // NAN, which also avoids a division by zero.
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

// Each call starts from a new record holding the detector's input, so no fit builds on another. On
// failure the errors stay NAN and the scores keep their defaults; callers must therefore check the
// error before they use the scores.
Errors Fit(const Model& model, const Scene& scene, const GreyFrame& frame, FitSettings settings) {
    FfdFaceRecord record{.input = scene.input};
    record.yaw = scene.input.yaw;
    const ZelStatus status = FfdFitFace(zel::MallocAllocator(), model, settings, frame.view(), record);
    if (status < ZEL_OK || !record.work) return {};
    Errors errors = Measure(scene, record.work->points);
    errors.scores = record.work->scores;
    return errors;
}

// The coarse stage of a still that the detector calls a profile, as a profile: its error, its own yaw and score.
struct ProfileFit {
    // Stays false if another pose class was chosen or the refinement failed; the other fields then
    // mean nothing.
    bool asProfile = false;
    Errors errors;
    int32_t yaw = 0, score = 0;
};

// Takes the steps one by one instead of calling FfdFitFace, so that the points, yaw and score can
// be read straight after the coarse stage. The work state must exist and hold the profile's start
// shape before FfdRefine moves the points.
ProfileFit FitAsProfile(const Model& model, const Scene& scene, const GreyFrame& frame) {
    FfdFaceRecord record{.input = scene.input};
    record.yaw = scene.input.yaw;
    if (FfdChoosePoseClass(record, false) != View::kProfile) return {};
    record.work = std::move(*zel::New<FfdWorkState>(zel::MallocAllocator()));
    FfdInitShapeProfile(record, model.coarse);
    if (FfdRefine(zel::MallocAllocator(), frame.view(), record, model, Stage::kCoarse, false) < ZEL_OK) return {};
    return {true, Measure(scene, record.work->points), record.work->yaw, record.work->scores.second};
}

// A running mean that ignores NAN. `count` is thus the number of measured values, not of scenes
// offered, and the face counts printed below come from it. The mean of nothing is NAN, which is
// printed as such.
struct Tally {
    double sum = 0;
    int count = 0;
    void Add(float value) {
        if (!std::isnan(value)) sum += value, ++count;
    }
    double mean() const { return count ? sum / count : NAN; }
};

}  // namespace

// Returns only the figures of the row with all four levels; everything else is just printed.
Accuracy Evaluate(const Model& model, const std::vector<Scene>& scenes, const SceneMaker& maker,
                  const std::string& name) {
    constexpr int kLevels = 4;
    struct Result {
        std::array<Errors, kLevels> still;
        Errors video;
        ProfileFit profile;
    };
    // Sized before the parallel loop, so each job writes to its own element and needs no lock.
    // Scenes that were not detected keep their NAN errors.
    std::vector<Result> results(scenes.size());
    corpus::ParallelFor(scenes.size(), [&](size_t i) {
        const Scene& scene = scenes[i];
        if (!scene.detected) return;
        // Rendered once and shared by all fits of the scene.
        const GreyFrame frame = maker.Render(scene.key);
        for (int levels = 1; levels <= kLevels; ++levels) {
            results[i].still[levels - 1] = Fit(model, scene, frame, {.levels = levels});
        }
        // With a new record there is no earlier frame to follow, so this measures tracking mode on
        // a first frame.
        results[i].video = Fit(model, scene, frame, {.tracking = true, .smoothingPercent = 50});
        if (std::abs(scene.yaw) >= 55) results[i].profile = FitAsProfile(model, scene, frame);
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
            // The bands are half open: a yaw of exactly 20 counts as turned, and 55 is left to the
            // profile figures further down.
            if (yaw < 20) {
                frontal.Add(errors.inner);
                outline.Add(errors.outline);
                // Adding 100 or 0 makes the mean a percentage: 2 misses among 50 faces give 4. The
                // NAN check is needed because NAN > 10 is false and would count a failed fit as a
                // good one.
                if (!std::isnan(errors.inner)) failures.Add(errors.inner > 10 ? 100 : 0);
                // The tracking fit does not vary with the row's level, so it is tallied once, in
                // the last row; the other rows print NAN there.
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
        // The start figure is the fit with one level, the other the fit with all four.
        profileStart.Add(results[i].still[0].inner);
        profileFit.Add(results[i].still[kLevels - 1].inner);
    }
    std::printf("  yaw 55 and more (%d faces, over eyes-to-mouth / 1.1): %.2f at the start, %.2f fitted\n",
                profileFit.count, profileStart.mean(), profileFit.mean());
    // The scores that the video fit goes by, on frontal faces: the first frame keeps its points below 2000.
    {
        std::vector<int32_t> seconds, firsts;
        for (size_t i = 0; i < scenes.size(); ++i) {
            // Leaving out NAN errors also keeps the default scores of failed fits out of the
            // medians.
            if (!scenes[i].detected || std::abs(scenes[i].yaw) >= 20 || std::isnan(results[i].video.inner)) continue;
            seconds.push_back(results[i].video.scores.second);
            firsts.push_back(results[i].video.scores.first);
        }
        std::ranges::sort(seconds);
        std::ranges::sort(firsts);
        // The percentage of values under the limit: 3 of 12 give 25.
        const auto below = [](const std::vector<int32_t>& values, int32_t limit) {
            return values.empty() ? NAN : 100.0 * std::ranges::count_if(values, [&](int32_t v) {
                                              return v < limit;
                                          }) / static_cast<double>(values.size());
        };
        // Without this check the medians would index an empty vector.
        if (!seconds.empty()) {
            std::printf(
                "  video scores, yaw<20: second median %d, %.0f %% below 2000; first median %d, %.0f %% below "
                "2600\n",
                seconds[seconds.size() / 2], below(seconds, 2000), firsts[firsts.size() / 2], below(firsts, 2600));
        }
    }
    // Profiles that the detector called profiles: the coarse profile fit, and whether the still keeps it.
    {
        // `kept` and `switched` hold the coarse profile errors, `keptFinal` and `switchedFinal`
        // the four-level still errors of the same faces, so each pair shows what the rest of the
        // fit changes.
        Tally start, fitted, kept, keptFinal, switched, switchedFinal, yaws, scores;
        for (size_t i = 0; i < scenes.size(); ++i) {
            const Result& result = results[i];
            if (!scenes[i].detected || !result.profile.asProfile) continue;
            fitted.Add(result.profile.errors.inner);
            yaws.Add(static_cast<float>(std::abs(result.profile.yaw)));
            scores.Add(static_cast<float>(result.profile.score));
            // Both limits must hold: a yaw of -62 with a score of 1300 is kept, the same yaw with
            // 1249 is switched.
            const bool keeps = std::abs(result.profile.yaw) >= 60 && result.profile.score >= 1250;
            (keeps ? kept : switched).Add(result.profile.errors.inner);
            (keeps ? keptFinal : switchedFinal).Add(result.still[kLevels - 1].inner);
        }
        std::printf(
            "  profiles told as such (%d): %.2f as profiles, |yaw| %.0f, score %.0f; kept %d (%.2f, %.2f), "
            "switched %d (%.2f as profiles, %.2f refitted)\n",
            fitted.count, fitted.mean(), yaws.mean(), scores.mean(), kept.count, kept.mean(), keptFinal.mean(),
            switched.count, switched.mean(), switchedFinal.mean());
    }
    // Turned faces by what the detector said of them: frontal, turned or not found at all.
    for (const auto& [least, most] : {std::pair{20.0f, 55.0f}, {55.0f, 180.0f}}) {
        Tally byDetectorYaw[3];
        for (size_t i = 0; i < scenes.size(); ++i) {
            const float yaw = std::abs(scenes[i].yaw);
            if (!scenes[i].detected || yaw < least || yaw >= most) continue;
            const int told = std::abs(scenes[i].input.yaw);
            // Exactly 0 goes to the first group, 1 to 59 to the second and 60 or more to the
            // third, so 45 and 90 fall in the middle and last ones.
            byDetectorYaw[told == 0 ? 0 : told < 60 ? 1 : 2].Add(results[i].still[kLevels - 1].inner);
        }
        std::printf("  yaw %.0f-%.0f by the detector's yaw 0, 45, 90: %.2f (%d), %.2f (%d), %.2f (%d)\n", least, most,
                    byDetectorYaw[0].mean(), byDetectorYaw[0].count, byDetectorYaw[1].mean(), byDetectorYaw[1].count,
                    byDetectorYaw[2].mean(), byDetectorYaw[2].count);
    }
    // The finer stages run only on large faces; their gain shows there.
    Tally largeByLevel[kLevels];
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (!scenes[i].detected || std::abs(scenes[i].yaw) >= 20 || scenes[i].eyeDistance < 60) continue;
        // The same faces feed every level, so the four means printed below can be compared
        // directly.
        for (int level = 0; level < kLevels; ++level) largeByLevel[level].Add(results[i].still[level].inner);
    }
    std::printf("  eyes 60 px apart or more, yaw<20 (%d faces):", largeByLevel[0].count);
    for (const Tally& tally : largeByLevel) std::printf(" %.2f", tally.mean());
    std::printf("\n");
    // Output to a file or pipe is usually buffered in blocks; flushing shows the figures at once
    // during a long run.
    std::fflush(stdout);
    return accuracy;
}

}  // namespace lmtrain
