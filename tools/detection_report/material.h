// What the measurements share: the validation split.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "corpus/figures.h"
#include "corpus/map_in_parallel.h"
#include "corpus/staging.h"

namespace report {

using namespace corpus;

struct Material {
    std::vector<corpus::Face> faces;
    std::vector<photo::Picture> backgrounds;  // As they are in the corpus.
    std::vector<photo::Picture> frames;       // The same, covering the frame.
    std::filesystem::path failures;           // A folder for the pictures that went wrong; may be empty.

    void KeepFailure(const std::string& name, photo::Picture picture, std::span<const ZelFace> found) const {
        if (failures.empty()) return;
        for (const ZelFace& face : found) photo::DrawFace(picture, face);
        photo::Save(picture, failures / (name + ".jpg"));
    }
};

}  // namespace report
