// The window classifiers. Each judges the square window whose first pixel is (x, y), at the context's scale, roll and
// yaw, and answers with a score of 0 or more or with a negative code: kCascadeRejected or one of those below.
#pragma once

#include <array>
#include <cstdint>

#include "facedetect/cascade/soft_cascade.h"
#include "facedetect/cascade/window_context.h"

namespace zel::facedetect {

inline constexpr int32_t kWindowUnjudged = -101;  // outside the search region, or no model for the pose and size
inline constexpr int32_t kWindowLacksSkin = -102;
inline constexpr int32_t kWindowBadContrast = -103;
inline constexpr int32_t kNoSuchEyeModel = -105;

using ClassifyFlags = uint32_t;
inline constexpr ClassifyFlags kSecondVariant = 1;  // which also turns probing off
inline constexpr ClassifyFlags kComputeNorm = 2;    // otherwise the context's cached norm serves
inline constexpr ClassifyFlags kTestSkin = 4;       // half windows only
inline constexpr ClassifyFlags kNoProbing = 16;     // keep the context's roll and yaw

inline constexpr int32_t kAngleBinCount = 24;

// The bin of a roll of -179 to 180 degrees. The supported rolls each have one of their own.
constexpr int32_t AngleBin(int32_t roll) {
    const int32_t angle = roll < 0 ? roll + 360 : roll;
    return ((angle + 15) >> 4) + (angle >= 240 ? 1 : 0);
}

// Frontal faces at the sixteen supported rolls; turned faces and profiles at the four right angles.
int32_t FdClassifyWindow(WindowContext& context, int32_t x, int32_t y, ClassifyFlags flags);

// A frontal face by one half of its window; the other half may lie outside the search region.
int32_t FdClassifyLeftHalf(WindowContext& context, int32_t x, int32_t y, ClassifyFlags flags);
int32_t FdClassifyRightHalf(WindowContext& context, int32_t x, int32_t y, ClassifyFlags flags);
int32_t FdClassifyTopHalf(WindowContext& context, int32_t x, int32_t y, ClassifyFlags flags);
int32_t FdClassifyBottomHalf(WindowContext& context, int32_t x, int32_t y, ClassifyFlags flags);

using WindowClassifier = int32_t (*)(WindowContext&, int32_t, int32_t, ClassifyFlags);
inline constexpr std::array<WindowClassifier, 4> kHalfWindowClassifiers = {FdClassifyLeftHalf, FdClassifyRightHalf,
                                                                           FdClassifyTopHalf, FdClassifyBottomHalf};

// The rejection models, on an upright crop that the caller built to fit: a score speaks against the face.
// `anchored` judges the whole crop, with x = y = 0 and a window size of kRejectCropSize.
int32_t FdClassifyWindowSmall(WindowContext& context, int32_t x, int32_t y, ClassifyFlags flags, bool anchored);

inline constexpr int32_t kEyeSearchModel = 0;
inline constexpr int32_t kEyeConfirmModel = 1;

// Windows of kEyeWindowSize and kVerifyWindowSize units. Both are strict and leave the cached norm alone.
int32_t FdClassifyEyeWindow(WindowContext& context, int32_t x, int32_t y, int32_t modelIndex);
int32_t FdClassifyVerifyWindow(WindowContext& context, int32_t x, int32_t y);

}  // namespace zel::facedetect
