// One split of the corpus, in memory and in grey.
#pragma once

#include <array>
#include <filesystem>
#include <vector>

#include "corpus/corpus.h"
#include "facedetect/grey_image.h"

namespace facetrain {

struct Portrait {
    Pyramid picture;
    Pyramid sitter;  // Before a plain backdrop: 255 on the person and 0 on the backdrop. Otherwise empty.
    // From face coordinates to the picture. The face window runs from -0.5 to 0.5, upright, and mirrored if need be
    // so that the nose points to the left.
    Affine faceToPicture;
    float side = 0;              // Of the face window, in pixels.
    float yaw = 0;               // Degrees, never negative.
    std::array<Vector, 2> eyes;  // In face coordinates: the far one, then the near one.
    bool hasMargin = false;
};

struct Gallery {
    std::vector<Portrait> portraits;
    std::vector<Pyramid> backgrounds;
};

Gallery LoadGallery(const std::filesystem::path& folder, corpus::Split split);

}  // namespace facetrain
