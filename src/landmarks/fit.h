// The fit of one face on one image, from its start shape through the stages to its head pose.
#pragma once

#include <cstdint>

#include "landmarks/crop.h"
#include "landmarks/face_record.h"
#include "landmarks/model.h"

namespace zel::landmarks {

inline constexpr int kModelLevels = 4;

struct FitSettings {
    int levels = kModelLevels;
    bool tracking = false;
    bool reduced = false;  // Only with tracking.
    int32_t smoothingPercent = 0;
};

// Leaves the result in the record's work state. Gives ZEL_OK, kFfdRoughFit or a failure.
ZelStatus FfdFitFace(Allocator& allocator, const Model& model, const FitSettings& settings, GreyView image,
                     FfdFaceRecord& record);

}  // namespace zel::landmarks
