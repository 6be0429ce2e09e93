// The training of one model, in rounds: new faces, the mistakes of the model so far, and more features.
#pragma once

#include "facedetect/additive_model.h"
#include "facedetect/recipes.h"
#include "facedetect/sample_source.h"
#include "facedetect/soft_cascade_builder.h"

namespace facetrain {

// Faces score high, also in a rejection model. Prints a line for each round.
AdditiveModel TrainModel(const Recipe& recipe, const SampleSource& source, float effort, Random random);

// Sets the thresholds and the score's scale of every variant, on new windows.
SoftCascade Calibrate(const Recipe& recipe, const AdditiveModel& model, const SampleSource& source, Random random);

}  // namespace facetrain
