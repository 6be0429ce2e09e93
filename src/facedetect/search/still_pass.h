// The search of a still picture: every size and pose in one call.
#pragma once

#include "facedetect/context.h"

namespace zel::facedetect {

ZelStatus SearchStillPicture(FdContext& context);

}  // namespace zel::facedetect
