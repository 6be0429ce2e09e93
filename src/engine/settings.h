// The engine's copy of the caller's configuration, and the levels that it gives each face.
#pragma once

#include "common/correction_params.h"
#include "common/static_vector.h"
#include "engine/face_category.h"
#include "zel/zel.h"

namespace zel::engine {

// As constructed, it corrects nothing.
struct Settings {
    uint32_t eff = 0;
    uint8_t effStrength = 0;
    CpuEngineSettings global{.ctemp = kNeutralColorTemperature};
    StaticVector<FaceEffectConfig, ZEL_MAX_FACE_CONFIGS> faceConfigs;

    static Settings CopyOf(const ZelConfiguration& configuration);

    // From the first record for the face's id, else for its category, else for all faces; else the global levels.
    FaceEffectLevels LevelsFor(uint32_t faceId, const Classification& classes) const;

    void Log() const;
};

}  // namespace zel::engine
