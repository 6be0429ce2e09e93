// The corpus's clips, decoded by the ffmpeg program.
#pragma once

#include <filesystem>
#include <vector>

#include "photo/picture.h"

namespace report {

// Every frame, in order. Throws if ffmpeg cannot decode the clip.
std::vector<photo::Picture> Decode(const std::filesystem::path& clip);

}  // namespace report
