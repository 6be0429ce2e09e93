// Windows of synthetic scenes, for the face, eye and verification models.
#pragma once

#include <vector>

#include "facedetect/canvas.h"
#include "facedetect/recipes.h"
#include "facedetect/sample_source.h"

namespace facetrain {

// A window of a picture, and the symmetry under which a model reads it.
struct Window {
    zel::Point corner;
    int side = 0;
    int group = 0;
};

struct Scene {
    GreyImage picture;
    std::vector<Window> windows;
};

// The roll in the picture of what has `roll` in a model that is read under `group`.
constexpr float RollInGroup(float roll, int group) {
    return (group % 2 == 1 ? -roll : roll) + 90.0f * static_cast<float>(group / 2);
}

class SceneSource final : public SampleSource {
public:
    SceneSource(const Gallery& gallery, const Recipe& recipe);

    Sample DrawFace(Random& random) const override;
    std::vector<Sample> MineScene(std::optional<fd::Cascade> cascade, size_t limit, Random& random) const override;

    // One target, jittered in its window, with a margin of `margin` window sides about it.
    Scene StageTarget(const Jitter& jitter, float margin, Random& random) const;

    // A new scene with the windows that MineScene would cut from it.
    Scene FindMistakes(std::optional<fd::Cascade> cascade, size_t limit, Random& random) const;

private:
    // A face or an eye in a scene; windows about it are no mistakes.
    struct Presence {
        Vector centre;
        float side = 0;
        float roll = 0;
        bool isTurned = false;
    };

    const Portrait& PickPortrait(Random& random) const;
    int PickSide(Random& random) const;
    int PickGroup(Random& random) const;
    Affine FaceToWindow(const Portrait& portrait, int side, Random& random) const;
    Canvas ComposeSurroundings(std::vector<Presence>& faces, Random& random) const;
    Canvas ComposeEyeCrop(std::vector<Presence>& eyes, Random& random) const;
    bool Shows(const Window& window, const Presence& presence) const;
    Sample Cut(const GreyImage& picture, fd::WindowContext& context, const Window& window) const;

    const Gallery& gallery_;
    const Recipe& recipe_;
    int windowSize_;
    int groupCount_;
    std::vector<const Portrait*> targets_;     // Repeated according to their weight.
    std::vector<const Portrait*> bystanders_;  // Likewise.
};

}  // namespace facetrain
