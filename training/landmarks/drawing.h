// Fits drawn on photographs, for judging a model by eye.
#pragma once

#include <filesystem>

#include "landmarks/model.h"

namespace lmtrain {

// Fits every face that the engine's detector finds in each photograph of `folder` with both models and writes the
// photographs with the points into `output`: the first model's in green, the second's in red.
void DrawFits(const std::filesystem::path& folder, const std::filesystem::path& output,
              const zel::landmarks::Model& model, const zel::landmarks::Model& other);

}  // namespace lmtrain
