#pragma once

#include <filesystem>
#include <string>

namespace photo {

// Throws std::runtime_error if the file cannot be read.
std::string ReadTextFile(const std::filesystem::path& path);

// The text of data/tuning.xml in the source tree.
const std::string& ShippedTuningXml();

}  // namespace photo
