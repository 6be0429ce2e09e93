// Training and test pictures for the landmark fit: a corpus face set into a background, found by the engine's own
// detector, and described to the landmark library as the engine describes it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "common/plane.h"
#include "corpus/corpus.h"
#include "corpus/random.h"
#include "landmarks/shape.h"
#include "photo/picture.h"
#include "zel/zel.h"

namespace lmtrain {

using zel::Point;
using zel::landmarks::Shape;

using PointMask = std::array<bool, zel::kFfdPointCount>;
using zel::FfdFaceInput;

// What a scene is made from; the same key always makes the same scene.
struct SceneKey {
    uint32_t face = 0;  // Index into the faces of the split.
    uint32_t variant = 0;
    bool large = false;    // Big enough for the finer stages.
    bool nonFace = false;  // A background alone, with a rectangle where a detector might err.
};

struct Scene {
    SceneKey key;
    FfdFaceInput input;  // As the engine would queue it.
    bool detected = false;
    Shape truth{};      // Q10 image pixels.
    PointMask known{};  // The points that lie inside the photograph, whose labels can be trusted.
    float yaw = 0;
    float pitch = 0;
    float eyeDistance = 0;         // In the frame, between the labelled eye centres.
    float frontalEyeDistance = 0;  // The same corrected for the yaw.
    bool hasMargin = false;
};

struct GreyFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // Rows of `width`, padded to 16 bytes.
    int stride = 0;

    zel::Plane<const uint8_t> view() const { return {pixels.data(), width, height, stride}; }
};

class SceneMaker {
public:
    SceneMaker(const std::filesystem::path& corpus, corpus::Split split, uint64_t seed, int threads);

    const std::vector<corpus::Face>& faces() const { return faces_; }

    // Stages every key and runs the detector; scenes with no face at all are dropped.
    std::vector<Scene> Describe(const std::vector<SceneKey>& keys) const;
    // The picture of a scene made before. Training pictures carry a camera's noise, of a strength of their own; the
    // detector saw the scene without it.
    GreyFrame Render(const SceneKey& key) const;

private:
    struct Staged;
    Staged StageScene(const SceneKey& key) const;

    std::vector<corpus::Face> faces_;
    std::vector<photo::Picture> backgrounds_;
    corpus::Random random_;
    int threads_;
    std::vector<float> noise_;  // Normal deviates of 1, drawn once; empty for pictures that stay clean.
};

// Faces whose labels are fine enough to learn from.
bool IsTrainable(const corpus::Face& face);

}  // namespace lmtrain
