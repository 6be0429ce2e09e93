/*
 * Makes training windows from small crops around places that the finders took for faces.
 * CollectFalseFaces has to run before MineScene, which draws on the crops stored in `falseFaces_`;
 * DrawFace needs no store, and stages scenes until a finder accepts the face. Both kinds pass
 * through CutCrop and PickWindow, so faces and mistakes get the same resampling and jitter.
 * `finders_` and `scenes_` share their indices.
 */
#include "facedetect/crop_source.h"

#include <stdexcept>

#include "common/trigonometry.h"
#include "corpus/parallel.h"
#include "facedetect/cascade/soft_cascade.h"
#include "facedetect/image/resample.h"

namespace facetrain {
namespace {

constexpr size_t kMistakesPerScene = 20;
constexpr int kCropsPerMistake = 3;
constexpr int kDrawsPerScene = 200;
constexpr float kCropMargin = 0.45f;  // Window sides: room for the crop at any roll.

// The scan has moved to the best window about a face before it is checked.
constexpr Jitter kRefinedJitter{.shift = 0.04f, .scale = 0.1f, .roll = 20};

// Judges the window at `corner` of the picture that `context` was prepared from.
bool Accepts(fd::Cascade cascade, const fd::WindowContext& context, zel::Point corner, int group) {
    const int side = context.windowPixels();
    const int norm = fd::VarianceNorm(context, {corner.x, corner.y, side, side});
    // A window without a norm is turned down before the cascade runs on it.
    return norm != fd::kNoNorm &&
           fd::CascadeEvaluate(fd::MakeEvalContext(context, corner.x, corner.y, norm, group, cascade.luts()),
                               cascade) >= 0;
}

}  // namespace

CropSource::CropSource(const Gallery& gallery, const Recipe& recipe, std::vector<Finder> finders)
    : windowSize_(recipe.Shape().windowSize), finders_(std::move(finders)) {
    for (const Finder& finder : finders_) scenes_.emplace_back(gallery, *finder.recipe);
}

// The crop gets one more row and column in front, so that the whole of it can be cut as a window too.
CropSource::Crop CropSource::CutCrop(const GreyImage& picture, const Window& window, const Recipe& finder,
                                     Random& random) const {
    const zel::Point centre =
        window.corner + zel::Point{window.side / 2 + random.Between(-1, 1), window.side / 2 + random.Between(-1, 1)};
    const int scale =
        static_cast<int>(random.Uniform(0.97f, 1.03f) * window.side * fd::kUnitScale / fd::kFaceWindowSize);
    // The way from `centre` back to the crop's first pixel, where the + 1 makes room for the
    // additional row and column. At two picture pixels to a crop pixel, it is 2 * (half the crop +
    // 1) - 1.
    const int reach = ((fd::kRejectCropSize / 2 + 1) * scale) / fd::kUnitScale - (scale / 2 / fd::kUnitScale);
    const int roll = zel::WrapDegrees(static_cast<int>(RollInGroup(finder.pose.roll, window.group)));

    Crop crop{GreyImage(fd::kRejectCropSize + 1, fd::kRejectCropSize + 1)};
    fd::FdRotateCrop(picture.view(), crop.picture.view(), {roll, centre - zel::Point{reach, reach}, centre, scale});
    // Only the model for turned heads is read mirrored for the other side; the rest must know both.
    const bool followsYaw = windowSize_ == fd::kFaceWindowSize && finder.pose.leastYaw > 0;
    crop.group = followsYaw ? window.group % 2 : random.Between(0, 1);
    if (windowSize_ == fd::kRejectCropSize) crop.group = 0;
    return crop;
}

// The whole crop, or one of the nine face windows about its middle.
Sample CropSource::PickWindow(const Crop& crop, SearchImage& image, Random& random) const {
    // Positions start at 1, past the additional row and column. The whole crop has no play and
    // sits at (1, 1); a window 8 pixels smaller starts at 5, give or take 1 each way.
    const int middle = 1 + (fd::kRejectCropSize - windowSize_) / 2;
    const int play = middle > 1 ? 1 : 0;
    const zel::Point corner{middle + random.Between(-play, play), middle + random.Between(-play, play)};
    fd::WindowContext& context = image.Prepare(crop.picture.view());
    context.SetScale(windowSize_, fd::kUnitScale);
    return CutSample(crop.picture.view(), context, corner, fd::WindowPart::kWhole, crop.group);
}

size_t CropSource::CollectFalseFaces(size_t sceneCount, Random& random) {
    for (size_t f = 0; f < finders_.size(); ++f) {
        // Each scene has its own stream, chosen by index, and its own list of crops. The lists are
        // joined in order afterwards, so the result does not depend on how the threads are
        // scheduled.
        const Random streams = random.Fork();
        std::vector<std::vector<Crop>> crops(sceneCount);
        corpus::ParallelFor(sceneCount, [&](size_t i) {
            Random stream = streams.Stream(i);
            const Scene scene =
                scenes_[f].FindMistakes(fd::Cascade(finders_[f].file.data(), 0), kMistakesPerScene, stream);
            for (const Window& window : scene.windows) {
                for (int copy = 0; copy < kCropsPerMistake; ++copy) {
                    crops[i].push_back(CutCrop(scene.picture, window, *finders_[f].recipe, stream));
                }
            }
        });
        for (std::vector<Crop>& ofScene : crops) std::ranges::move(ofScene, std::back_inserter(falseFaces_));
    }
    // MineScene picks from this list by random index, so it must not stay empty.
    if (falseFaces_.empty()) throw std::runtime_error("the face models made no mistakes to learn from");
    return falseFaces_.size() / kCropsPerMistake;
}

Sample CropSource::DrawFace(Random& random) const {
    const size_t f = random.Below(finders_.size());
    SearchImage image;
    for (;;) {
        const Scene scene = scenes_[f].StageTarget(kRefinedJitter, kCropMargin, random);
        const Window& window = scene.windows.front();
        fd::WindowContext& context = image.Prepare(scene.picture.view());
        context.SetScale(fd::kFaceWindowSize, ScaleOfWindow(window.side, fd::kFaceWindowSize));
        // A face that the finder turns down would not get as far as the check on the crop, so
        // another scene is staged.
        if (!Accepts(fd::Cascade(finders_[f].file.data(), 0), context, window.corner, window.group)) continue;
        // PickWindow prepares the same `image` again for the crop, so `context` is of use only
        // before this call.
        Sample sample = PickWindow(CutCrop(scene.picture, window, *finders_[f].recipe, random), image, random);
        if (sample.norm != fd::kNoNorm) return sample;
    }
}

std::vector<Sample> CropSource::MineScene(std::optional<fd::Cascade> cascade, size_t limit, Random& random) const {
    std::vector<Sample> samples;
    SearchImage image;
    // Crops are drawn with repetition and a strict cascade may accept few of them, so the cap on
    // draws ends the search, perhaps with fewer than `limit` samples.
    for (int draw = 0; draw < kDrawsPerScene && samples.size() < limit; ++draw) {
        Sample sample = PickWindow(falseFaces_[random.Below(falseFaces_.size())], image, random);
        if (sample.norm == fd::kNoNorm) continue;
        fd::WindowContext& context = image.Prepare(sample.patch.view());
        context.SetScale(windowSize_, fd::kUnitScale);
        // Without a cascade, every window that has a norm is taken. With one, only windows that it
        // still accepts are, judged on the sample's own patch.
        if (!cascade || Accepts(*cascade, context, {1, 1}, sample.group)) samples.push_back(std::move(sample));
    }
    return samples;
}

}  // namespace facetrain
