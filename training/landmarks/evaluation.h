// The accuracy of a model on the validation split, after each stage: the mean error of points 0-46 over the frontal
// eye distance, as the engine's road gives the faces to the library.
#pragma once

#include <string>
#include <vector>

#include "samples.h"

namespace lmtrain {

struct Accuracy {
    double stillFrontal = 0;   // Percent; yaw under 20.
    double stillTurned = 0;    // Yaw 20 to 55.
    double outline = 0;        // Points 47-61, yaw under 20.
    double stillFailures = 0;  // Share of frontal stills worse than 10 %.
    double videoFrontal = 0;   // The first frame of a tracked face.
};

// Prints one line for each number of levels; gives the figures of the whole model.
Accuracy Evaluate(const Model& model, const std::vector<Scene>& scenes, const class SceneMaker& maker,
                  const std::string& name);

}  // namespace lmtrain
