// Pictures of fitted points, to judge by eye.
#pragma once

#include <filesystem>

#include "material.h"

namespace report {

// For each portrait of `portraits` and a few staged faces of the split: the whole picture with the points, and each
// face enlarged. A staged face also shows its labels.
void DrawFits(const Material& material, const std::filesystem::path& portraits, const std::filesystem::path& folder);

}  // namespace report
