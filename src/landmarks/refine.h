// One stage of the fit: cuts the face's crop, moves the points in it, and brings them back into the image.
#pragma once

#include "landmarks/boosted_search.h"
#include "landmarks/crop.h"
#include "landmarks/face_record.h"
#include "landmarks/model.h"

namespace zel::landmarks {

// Each stage has the number of the model level that it uses.
enum class Stage { kCoarse = 2, kMedium = 3, kFine = 4 };

// Gives the statuses of CutFaceCrop; ZEL_NOT_SUPPORTED means that the face is too small for the stage.
ZelStatus FfdRefine(Allocator& allocator, GreyView image, FfdFaceRecord& record, const Model& model, Stage stage,
                    bool tracking);

// The steps of the two finer stages, on their crops.
void FitMedium(GreyView crop, IntegralView integral, const Model& model, int32_t yaw, Shape& points);
void FitFine(GreyView crop, IntegralView integral, const FineModel& model, Shape& points);

}  // namespace zel::landmarks
