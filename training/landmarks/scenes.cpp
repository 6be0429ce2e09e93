/*
 * Turns labelled faces of a corpus into staged camera pictures, with the detector input and labels
 * that go with each. The constructor loads the face list, a set of backgrounds and, for training,
 * a noise table; the other methods only read these. A picture is not stored: StageScene rebuilds
 * it from its key, with random streams derived from that key. Describe and Render therefore see
 * the same picture for the same key, in any order and on any thread, as long as both go through
 * StageScene.
 */
#include "scenes.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "corpus/detected_face.h"
#include "corpus/parallel.h"
#include "corpus/staging.h"
#include "photo/engine.h"
#include "photo/frame.h"

namespace lmtrain {
namespace {

using corpus::DescribeDetected;
using corpus::GrowToWholeFace;

constexpr float kFinestQuality = 0.04f;  // The corpus's advice for fine landmark work.
constexpr int kBackgroundCount = 240;    // Kept decoded; enough variety for the staging.
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;
// A phone's sensor in fair light, in steps of luma: each training picture takes a deviation up to this.
constexpr float kMostSensorNoise = 3;
constexpr size_t kNoiseTableSize = size_t{1} << 16;  // Rows read it from random places.

// Q10 has 1024 steps to the pixel, so 1.5 becomes 1536.
int32_t ToQ10(float value) {
    return static_cast<int32_t>(std::lround(value * 1024));
}

// Every size the engine sees, and for the finer stages every face whose crops of 192 or 320 need no enlarging, or
// nearly so: their eyes lie 35 to 210 pixels apart. The smallest reach the crop of 192 only.
corpus::Placement PlaceFace(corpus::Random& random, bool large) {
    const float side = large ? random.Uniform(130, 420) : random.Uniform(90, 300);
    const float reach = 0.5f * side;
    // Keeps the unturned square inside the frame, or centres it when it is larger. With an extent
    // of 480 and a side of 300, the centre falls between 150 and 330.
    const auto within = [&](float extent) {
        return extent > 2 * reach ? random.Uniform(reach, extent - reach) : extent / 2;
    };
    // Braces evaluate from left to right, so x is drawn before y. Changing the order of draws here
    // would change the scene behind every key.
    corpus::Placement placement{{within(corpus::kFrameWidth), within(corpus::kFrameHeight)}, side};
    const float kind = random.Uniform();
    if (kind < 0.7f) {
        placement.turn = random.Normal(10);
    } else if (kind < 0.9f) {
        placement.turn = random.Within(45);
    } else {
        static constexpr float kQuarterTurns[] = {90, -90, 180};
        // Faces on their side or upside down are turned upright by quarter turns; what the turn leaves, the fit
        // must take, at any angle.
        placement.turn = kQuarterTurns[random.Below(3)] + random.Normal(15);
    }
    return placement;
}

// What the detector would have given, for a face that it missed: its yaws come in steps of 45 degrees.
FfdFaceInput GuessInput(const corpus::StagedFace& staged, corpus::Random& random) {
    // The window is shrunk by up to a fifth and shifted a little, so that the guess is not centred
    // better than a detection.
    const float side = staged.window.side * random.Uniform(0.8f, 1.0f);
    const float centreX = staged.window.centre.x + random.Normal(0.05f * side);
    const float centreY = staged.window.centre.y + random.Normal(0.05f * side);
    const ZelRect rect{static_cast<int32_t>(centreX - side / 2), static_cast<int32_t>(centreY - side / 2),
                       static_cast<int32_t>(side), static_cast<int32_t>(side)};
    const float turn = std::abs(staged.yaw);
    // Cuts half way between the steps: a yaw of 30 gives 45 and one of 70 gives 90. The sign is
    // put back below.
    const int32_t yaw = turn < 22.5f ? 0 : turn < 67.5f ? 45 : 90;
    // Brings any angle to within half a turn, so 270 becomes -90; the clamp then keeps it from
    // -179 to 180.
    const auto roll = static_cast<int32_t>(std::lround(std::remainder(staged.window.roll, 360.0f)));
    return {.rect = GrowToWholeFace(rect), .roll = std::clamp(roll, -179, 180), .yaw = staged.yaw < 0 ? -yaw : yaw};
}

// A square where there is no face, with eyes where a detector would have put them.
FfdFaceInput FalseDetection(corpus::Random& random) {
    const int32_t side = random.Between(80, 260);
    // The bounds keep the square inside the frame before it is grown. With a side of 100, the eyes
    // lie 30 and 70 from its left edge and 30 below its top.
    const int32_t x = random.Between(0, corpus::kFrameWidth - side), y = random.Between(0, corpus::kFrameHeight - side);
    const ZelRect rect{x, y, side, side};
    return {.rect = GrowToWholeFace(rect),
            .eye1 = {x + side * 3 / 10, y + side * 3 / 10},
            .eye2 = {x + side * 7 / 10, y + side * 3 / 10}};
}

}  // namespace

// A face needs its full set of points. Lower quality values are better here, and a face without
// one passes.
bool IsTrainable(const corpus::Face& face) {
    return face.points.size() == static_cast<size_t>(corpus::kPointCount) &&
           (!face.quality || *face.quality < kFinestQuality);
}

// A staged picture and, for each point, whether its label lies inside the original photograph. For
// a scene without a face the mask stays all false.
struct SceneMaker::Staged {
    corpus::StagedFace staged;
    PointMask known{};
};

SceneMaker::SceneMaker(const std::filesystem::path& corpus, corpus::Split split, uint64_t seed, int threads)
    : faces_(corpus::ReadFaces(corpus, split)), random_(seed), threads_(threads) {
    if (split == corpus::Split::kTrain) {
        // Noise and backgrounds draw from streams of their own, so filling this table for training
        // alone does not change which backgrounds are picked. Left empty, it tells Render to add
        // no noise.
        corpus::Random draw = random_.Stream(2);
        noise_.resize(kNoiseTableSize);
        for (float& value : noise_) value = draw.Normal(1);
    }
    // SceneKey::face indexes the list after this filter, so a change to IsTrainable changes which
    // face a key means.
    std::erase_if(faces_, [](const corpus::Face& face) { return !IsTrainable(face); });
    std::vector<std::filesystem::path> files = corpus::ListBackgrounds(corpus, split);
    corpus::Random pick = random_.Stream(1);
    // A full shuffle before the cut, so that the backgrounds kept come from the whole list and not
    // just its start.
    for (size_t i = files.size(); i > 1; --i) std::swap(files[i - 1], files[pick.Below(i)]);
    files.resize(std::min<size_t>(files.size(), kBackgroundCount));
    backgrounds_.resize(files.size());
    omp_set_num_threads(threads_);
    // Each item fills its own slot and draws nothing at random, so the threads cannot affect the
    // result. The orientations take turns by index.
    corpus::ParallelFor(files.size(), [&](size_t i) {
        backgrounds_[i] = corpus::CoverFrame(photo::Load(files[i]), static_cast<int>(i % corpus::kOrientationCount));
    });
}

// Depends on nothing but the key and what the constructor set up. It loads the photograph on each
// call, and needs at least one background.
SceneMaker::Staged SceneMaker::StageScene(const SceneKey& key) const {
    if (key.nonFace) {
        // Without a face, key.face only selects a stream and is not an index into faces_. The
        // offset keeps these draws apart from those of the faces.
        corpus::Random random = random_.Stream(key.face).Stream(9000 + key.variant);
        return {{backgrounds_[random.Below(backgrounds_.size())]}};
    }
    const corpus::Face& face = faces_[key.face];
    // Variant 3 uses stream 3, or 1003 when large; variants must stay below 1000 for the two to
    // remain distinct.
    corpus::Random random = random_.Stream(key.face).Stream(key.variant + (key.large ? 1000 : 0));
    const photo::Picture photograph = photo::Load(face.file);
    const corpus::Placement placement = PlaceFace(random, key.large);
    const photo::Picture& background = backgrounds_[random.Below(backgrounds_.size())];
    Staged result{corpus::Stage(face, photograph, background, placement)};
    for (size_t i = 0; i < face.points.size(); ++i) {
        const corpus::PointF point = face.points[i];
        // Tested in the photograph's own pixels, before staging: at a width of 640, x may run from
        // 0 to 639.
        result.known[i] =
            point.x >= 0 && point.y >= 0 && point.x <= photograph.width - 1 && point.y <= photograph.height - 1;
    }
    return result;
}

std::vector<Scene> SceneMaker::Describe(const std::vector<SceneKey>& keys) const {
    std::vector<Scene> scenes(keys.size());
    // One engine per thread, made by the first item that needs it and reused after that. The
    // thread number is the index, so the team must not be larger than threads_.
    std::vector<std::unique_ptr<photo::Engine>> engines(threads_);
    omp_set_num_threads(threads_);
    corpus::ParallelFor(keys.size(), [&](size_t i) {
        std::unique_ptr<photo::Engine>& engine = engines[omp_get_thread_num()];
        if (!engine) {
            engine = std::make_unique<photo::Engine>(corpus::kFrameWidth, corpus::kFrameHeight, ZEL_IMG_NV21,
                                                     photo::kCpuStill | ZEL_FLAG_DETECT_ONLY);
        }
        const Staged staged = StageScene(keys[i]);
        Scene& scene = scenes[i];
        scene.key = keys[i];
        if (keys[i].nonFace) {
            // A stream other than the one that chose the background, so the false square does not
            // depend on that draw. The return ends this item only, leaving the labels at their
            // defaults.
            corpus::Random random = random_.Stream(keys[i].face).Stream(9500 + keys[i].variant);
            scene.input = FalseDetection(random);
            scene.detected = true;
            return;
        }
        const corpus::Face& face = faces_[keys[i].face];
        const std::vector<ZelFace> found = engine->Detect(photo::Frame(staged.staged.picture));
        if (const ZelFace* match = staged.staged.FindAmong(found)) {
            scene.input = DescribeDetected(*match);
            scene.detected = true;
        } else {
            // A missed face is still used, with a guessed input from its own stream; `detected` is
            // not set for it.
            corpus::Random random = random_.Stream(keys[i].face).Stream(keys[i].variant + 5000);
            scene.input = GuessInput(staged.staged, random);
        }
        for (size_t p = 0; p < staged.staged.points.size(); ++p) {
            scene.truth[p] = {ToQ10(staged.staged.points[p].x), ToQ10(staged.staged.points[p].y)};
        }
        scene.known = staged.known;
        scene.yaw = face.yaw;
        scene.pitch = face.pitch;
        const auto [left, right] = staged.staged.eyes;
        scene.eyeDistance = std::hypot(right.x - left.x, right.y - left.y);
        // Undoes the narrowing of a turned face: 40 pixels at a yaw of 60 degrees give 80. The
        // floor of 0.5 limits this to doubling, so that a near profile does not divide by almost
        // nothing.
        scene.frontalEyeDistance = scene.eyeDistance / std::max(std::cos(face.yaw * kRadiansPerDegree), 0.5f);
        scene.hasMargin = face.HasMargin();
    });
    return scenes;
}

GreyFrame SceneMaker::Render(const SceneKey& key) const {
    const photo::Frame frame(StageScene(key).staged.picture);
    GreyFrame grey{frame.width(), frame.height()};
    // Rounds up to a multiple of 16, so 641 becomes 656. The buffer gets 16 spare bytes after the
    // last row.
    grey.stride = (grey.width + 15) & ~15;
    grey.pixels.resize(static_cast<size_t>(grey.stride) * grey.height + 16);
    for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < grey.width; ++x) grey.pixels[static_cast<size_t>(y) * grey.stride + x] = frame.Y(x, y);
    }
    if (!noise_.empty()) {
        // The offset separates the noise from the draws that placed the face, so that noise never
        // alters the staging.
        corpus::Random random = random_.Stream(key.face).Stream(key.variant + (key.large ? 1000 : 0) + 7000);
        const float deviation = random.Uniform(0, kMostSensorNoise);
        for (int y = 0; y < grey.height; ++y) {
            uint8_t* row = grey.pixels.data() + static_cast<size_t>(y) * grey.stride;
            // One draw per row instead of one per pixel. The index wraps: from a start of 65530,
            // the tenth pixel on reads entry 4.
            const size_t start = random.Below(kNoiseTableSize);
            for (int x = 0; x < grey.width; ++x) {
                const float value = row[x] + deviation * noise_[(start + x) % kNoiseTableSize];
                // Clamped while still a wide integer; a sum of 258 would otherwise wrap to 2 in a
                // byte.
                row[x] = static_cast<uint8_t>(std::clamp(std::lround(value), 0l, 255l));
            }
        }
    }
    return grey;
}

}  // namespace lmtrain
