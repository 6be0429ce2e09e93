// Windows of the small upright crop on which the detector checks a new face, for the rejection models.
#pragma once

#include <vector>

#include "facedetect/scene_source.h"

namespace facetrain {

// A trained face model, in a model file of its own.
struct Finder {
    const Recipe* recipe;
    std::vector<uint8_t> file;
};

class CropSource final : public SampleSource {
public:
    CropSource(const Gallery& gallery, const Recipe& recipe, std::vector<Finder> finders);

    // Lets each finder search `sceneCount` scenes, and keeps crops of its mistakes for MineScene to draw on.
    // Returns how many there are.
    size_t CollectFalseFaces(size_t sceneCount, Random& random);

    Sample DrawFace(Random& random) const override;
    std::vector<Sample> MineScene(std::optional<fd::Cascade> cascade, size_t limit, Random& random) const override;

private:
    struct Crop {
        GreyImage picture;
        int group = 0;
    };

    Crop CutCrop(const GreyImage& picture, const Window& window, const Recipe& finder, Random& random) const;
    Sample PickWindow(const Crop& crop, SearchImage& image, Random& random) const;

    int windowSize_;
    std::vector<Finder> finders_;
    std::vector<SceneSource> scenes_;  // One for each finder.
    std::vector<Crop> falseFaces_;
};

}  // namespace facetrain
