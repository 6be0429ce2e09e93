// Levels 3 and 4: the stages on the crops of 192 and 320 pixels, learnt on large faces after the stages before
// them have fitted them. The validation faces, which they do not learn from, go through the same steps and decide
// which tables of single points are kept.
#pragma once

#include <vector>

#include "samples.h"

namespace lmtrain {

void TrainMedium(Model& model, std::vector<CropSample>& samples, std::vector<CropSample>& validation, uint64_t seed);
void TrainFine(Model& model, std::vector<CropSample>& samples, std::vector<CropSample>& validation, uint64_t seed);

}  // namespace lmtrain
