// The order of the CPU corrections, and what switches each of them on.
#pragma once

#include "cpudraw/stages/stage.h"

namespace zel::cpudraw {

// Checks the frame, then runs the stages until one fails. CpuDrawOps::ProcessImage says what it returns.
ZelStatus CpuDrawPipeline(const StageContext& context);

}  // namespace zel::cpudraw
