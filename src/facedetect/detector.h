// The life of a detector and its operations.
#pragma once

#include "facedetect/context.h"

namespace zel::facedetect {

Result<Owned<FdContext>> CreateDetector(const FdDetectorOps* ops, Allocator& allocator, const FdParams* params);

// A refused change leaves all parameters as they were.
ZelStatus FdSetParameters(FdContext& context, const FdParams* params, uint32_t mask);

ZelStatus FdDetect(FdContext& context, const FdImage& image, const FdDetectOptions* options);

const FdFace* FdNextFace(FdContext& context, const FdFace* previous);

void FdClearFaces(FdContext& context);

}  // namespace zel::facedetect
