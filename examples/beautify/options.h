// The command line.
#pragma once

#include <filesystem>

#include "zel/zel.h"

struct Options {
    std::filesystem::path input;
    std::filesystem::path output;
    std::filesystem::path tuning;  // Empty for the shipped document.
    bool cpuOnly = false;
    bool printFaces = false;
    bool compare = false;

    uint32_t effect = 0;
    uint8_t effectStrength = 255;
    CpuEngineSettings global{.ctemp = 128};
    FaceEffectConfig face{.kind = ZEL_FACE_CONFIG_GLOBAL, .selector = ZEL_CATEGORY_ALL};
};

// Ends the program after --help; throws std::runtime_error for a bad command line.
Options ParseOptions(int argc, char** argv);
