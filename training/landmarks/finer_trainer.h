// Levels 3 and 4: the stages on the crops of 192 and 320 pixels, learnt on large faces after the stages before
// them have fitted them.
#pragma once

#include <vector>

#include "samples.h"

namespace lmtrain {

void TrainMedium(Model& model, std::vector<CropSample>& samples, uint64_t seed);
void TrainFine(Model& model, std::vector<CropSample>& samples, uint64_t seed);

}  // namespace lmtrain
