// The engine's side of the classifier: from a face to its FaceCategory.
#pragma once

#include "classifier/classifier.h"
#include "common/correction_params.h"
#include "common/plane.h"

namespace zel::engine {

struct Classification {
    uint32_t age = kFcNoClass;
    uint32_t gender = kFcNoClass;
    uint8_t agePercent = 0;
    uint8_t genderPercent = 0;

    FaceCategory category() const;
};

Result<Component<FcClassifier>> CreateFaceClassifier(Allocator& allocator, bool still);

// From the face's eyes, in the pixels of `luma`. A face that cannot be classified has no classes; only a lack of
// memory is a failure.
Result<Classification> ClassifyFace(FcClassifier& classifier, const CorrectionFace& face, Plane<const uint8_t> luma);

// For the log.
CodeName CategoryName(uint32_t category);
CodeName AgeName(uint32_t age);
CodeName GenderName(uint32_t gender);

}  // namespace zel::engine
