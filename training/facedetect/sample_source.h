// Where a model's training windows come from.
#pragma once

#include <optional>
#include <vector>

#include "corpus/random.h"
#include "facedetect/cascade/model_file.h"
#include "facedetect/sample.h"

namespace facetrain {

// Both functions may be called from several threads at once.
class SampleSource {
public:
    virtual ~SampleSource() = default;

    // A new face, or eye.
    virtual Sample DrawFace(Random& random) const = 0;

    // Searches one new scene, and gives at most `limit` of the other windows that `cascade` takes for faces.
    // Without a cascade every window counts.
    virtual std::vector<Sample> MineScene(std::optional<fd::Cascade> cascade, size_t limit, Random& random) const = 0;
};

}  // namespace facetrain
