// Turns the raw detections of a still into faces.
#pragma once

#include "facedetect/context.h"

namespace zel::facedetect {

// Merges the detections of each face into one, drops faces that a better one overlaps, and gives the rest their ids.
void FdClusterDetections(FdContext& context);

}  // namespace zel::facedetect
