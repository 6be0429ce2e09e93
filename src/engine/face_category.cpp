#include "engine/face_category.h"

#include "common/image.h"
#include "common/log.h"

namespace zel::engine {
namespace {

constexpr const char* kCategoryNames[] = {"all", "baby_m", "baby_f", "boy", "girl", "man", "woman"};
constexpr const char* kAgeNames[] = {"baby", "child", "adult", "count"};
constexpr const char* kGenderNames[] = {"male", "female", "count"};

CodeName NameIn(std::span<const char* const> names, uint32_t value) {
    return value < names.size() ? CodeName(names[value]) : CodeName(int64_t{value});
}

}  // namespace

FaceCategory Classification::category() const {
    if (age >= kFcAgeClassCount || gender >= kFcGenderClassCount) return ZEL_CATEGORY_ALL;
    return static_cast<FaceCategory>(ZEL_CATEGORY_BABY_MALE + kFcGenderClassCount * age + gender);
}

Result<Component<FcClassifier>> CreateFaceClassifier(Allocator& allocator, bool still) {
    const FcInterface* library = FcGetInterface();
    const FcConfig config{.features = kFcAge | kFcGender, .history = !still};
    FcClassifier* classifier = nullptr;
    if (const ZelStatus status = library->ops->CreateClassifier(library, &allocator, &config, &classifier);
        status != ZEL_OK) {
        ZEL_LOGE("%s: CreateClassifier failed with error code %s", __func__, GetStatusName(status).c_str());
        return status;
    }
    return Component<FcClassifier>(classifier);
}

Result<Classification> ClassifyFace(FcClassifier& classifier, const CorrectionFace& face, Plane<const uint8_t> luma) {
    const FcFace described{
        .eye1 = face.eyes[0].centre(), .eye2 = face.eyes[1].centre(), .id = face.id, .roll = face.roll};
    const ZelImage image = GrayImageOf(luma);
    const FcResult* result = nullptr;
    if (const ZelStatus status = classifier.ops->FcClassify(&classifier, &described, &image, &result);
        status != ZEL_OK) {
        ZEL_LOGW("%s: Face Classification ended with %s", __func__, GetStatusName(status).c_str());
        if (status == ZEL_NO_SYSTEM_RESOURCES) return status;
        return Classification{};
    }
    Classification classes{.age = result->ageClass, .gender = result->genderClass};
    if (classes.age < kFcAgeClassCount) classes.agePercent = result->agePercentages[classes.age];
    if (classes.gender < kFcGenderClassCount) classes.genderPercent = result->genderPercentages[classes.gender];
    return classes;
}

CodeName CategoryName(uint32_t category) {
    return NameIn(kCategoryNames, category);
}

CodeName AgeName(uint32_t age) {
    return age == kFcNoClass ? CodeName("unknown") : NameIn(kAgeNames, age);
}

CodeName GenderName(uint32_t gender) {
    return gender == kFcNoClass ? CodeName("unknown") : NameIn(kGenderNames, gender);
}

}  // namespace zel::engine
