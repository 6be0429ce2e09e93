// The face attribute classifier: the age group and the gender of one face in a grey image.
//
// It keeps no threads, files or logs. A classifier serves one caller at a time.
#pragma once

#include <cstdint>

#include "common/allocator.h"
#include "common/geometry.h"
#include "zel/zel.h"

namespace zel {

// Bits of FcConfig::features.
inline constexpr uint32_t kFcAge = 0x1;
inline constexpr uint32_t kFcGender = 0x2;
inline constexpr uint32_t kFcCombined = 0x4;  // Not supported.

// Age classes are 0 baby, 1 child and 2 adult; gender classes 0 male and 1 female.
inline constexpr int kFcAgeClassCount = 3;
inline constexpr int kFcGenderClassCount = 2;
inline constexpr uint32_t kFcNoClass = 255;

// A face is aligned by this many of its landmarks, when it has them: brows, eyes, nose and lips.
inline constexpr uint32_t kFcLandmarkCount = 47;

struct FcConfig {
    uint32_t size = sizeof(FcConfig);
    uint32_t features = 0;
    uint32_t history = 0;  // Bit 0: average each face id's results, and keep the tenth for good.
};

// In pixels of the image. The landmarks are used if there are enough, else the eyes; the rectangle alone is not enough.
struct FcFace {
    uint32_t size = sizeof(FcFace);
    Rect rect;
    Point eye1;  // The left one of an upright face. All four coordinates 0: no eyes.
    Point eye2;
    uint32_t id = 0;  // 0: none, and so no history.
    int32_t roll = 0;
    const Point* landmarks = nullptr;
    uint32_t landmarkCount = 0;
};

// Percentages are indexed by class, and null for an attribute that was not asked for.
struct FcResult {
    uint32_t size = sizeof(FcResult);
    uint32_t ageClass = kFcNoClass;
    const uint8_t* agePercentages = nullptr;
    uint32_t genderClass = kFcNoClass;
    const uint8_t* genderPercentages = nullptr;
    uint32_t combinedClass = kFcNoClass;  // Never set, like its percentages.
    const uint8_t* combinedPercentages = nullptr;
};

struct FcClassifier;

struct FcClassifierOps {
    ZelStatus (*Destroy)(FcClassifier* classifier);

    // `image` is ZEL_IMG_GRAY. The result is the classifier's own and holds until its next call; null on failure.
    // Eyes less than 10 pixels apart give ZEL_FACE_TOO_SMALL.
    ZelStatus (*FcClassify)(FcClassifier* classifier, const FcFace* face, const ZelImage* image,
                            const FcResult** result);

    ZelStatus (*FcResetHistory)(FcClassifier* classifier);
};

struct FcClassifier {
    const FcClassifierOps* ops;
};

struct FcLibraryInfo {
    uint32_t size;
    uint32_t version;       // One byte for each of its four numbers.
    uint32_t modelVersion;  // Major in the upper half, minor in the lower.
    const char* buildTime;
    const char* versionText;
};

struct FcInterface;

struct FcInterfaceOps {
    const FcLibraryInfo* (*FcGetLibraryInfo)(const FcInterface* interface);

    // A null allocator selects malloc. On failure nothing is left allocated.
    ZelStatus (*CreateClassifier)(const FcInterface* interface, Allocator* allocator, const FcConfig* config,
                                  FcClassifier** classifier);

    // Clears `out` and answers ZEL_NOT_SUPPORTED.
    ZelStatus (*FcReserved)(const FcInterface* interface, uint32_t, uint32_t, void** out);
};

struct FcInterface {
    const FcInterfaceOps* ops;
};

const FcInterface* FcGetInterface();

}  // namespace zel
