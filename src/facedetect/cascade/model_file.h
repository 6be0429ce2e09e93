// The sixteen trained models, and the way to their descriptors in the model file.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "facedetect/cascade/cascade_model.h"

namespace zel::facedetect {

// Rolled models are trained at -30 or -45 degrees, turned ones with the nose towards the image's left.
enum class ModelId : uint8_t {
    kEyeConfirm = 0,
    kEyeSearch = 2,
    kVerify = 3,
    kFrontal = 4,
    kRoll30 = 5,
    kRoll45 = 6,
    kYaw45 = 9,
    kProfile = 13,
    kRightHalf = 17,
    kTopHalf = 18,
    kRoll30LeftHalf = 19,
    kRoll30RightHalf = 20,
    kRoll30TopHalf = 21,
    kRejectFrontal = 24,  // the three rejection models fire on what is not a face
    kRejectYaw45 = 25,
    kRejectCrop = 26,
};

// Sides of the models' windows, in window units.
inline constexpr int32_t kFaceWindowSize = 22;
inline constexpr int32_t kRejectCropSize = 28;
inline constexpr int32_t kEyeWindowSize = 18;
inline constexpr int32_t kVerifyWindowSize = 14;

struct ModelShape {
    ModelId id;
    int32_t windowSize;
    int32_t boxCount;
    int32_t censusCount;
    int32_t variantCount;
};

// In the order of the file's descriptors.
inline constexpr std::array<ModelShape, 16> kModelShapes = {{
    {ModelId::kFrontal, kFaceWindowSize, 100, 60, 2},
    {ModelId::kRoll30, kFaceWindowSize, 100, 60, 2},
    {ModelId::kRoll45, kFaceWindowSize, 100, 60, 2},
    {ModelId::kYaw45, kFaceWindowSize, 100, 60, 2},
    {ModelId::kProfile, kFaceWindowSize, 100, 60, 2},
    {ModelId::kRightHalf, kFaceWindowSize, 100, 60, 2},
    {ModelId::kTopHalf, kFaceWindowSize, 100, 60, 2},
    {ModelId::kRoll30LeftHalf, kFaceWindowSize, 100, 60, 2},
    {ModelId::kRoll30RightHalf, kFaceWindowSize, 100, 60, 2},
    {ModelId::kRoll30TopHalf, kFaceWindowSize, 100, 60, 2},
    {ModelId::kRejectFrontal, kFaceWindowSize, 50, 30, 1},
    {ModelId::kRejectYaw45, kFaceWindowSize, 50, 30, 1},
    {ModelId::kRejectCrop, kRejectCropSize, 50, 30, 1},
    {ModelId::kEyeSearch, kEyeWindowSize, 40, 60, 1},
    {ModelId::kEyeConfirm, kEyeWindowSize, 40, 60, 1},
    {ModelId::kVerify, kVerifyWindowSize, 20, 40, 1},
}};

// The index of each model's first descriptor, by id.
inline constexpr auto kFirstDescriptor = [] {
    std::array<uint8_t, static_cast<size_t>(ModelId::kRejectCrop) + 1> first{};
    int32_t next = 0;
    for (const ModelShape& shape : kModelShapes) {
        first[static_cast<size_t>(shape.id)] = static_cast<uint8_t>(next);
        next += shape.variantCount;
    }
    return first;
}();

// One descriptor and the file that its offsets refer to.
class Cascade {
public:
    Cascade(const uint8_t* file, uint32_t descriptor)
        : file_(file), model_(At<CascadeModel>(sizeof(ModelFileHeader)) + descriptor) {}

    const CascadeModel& model() const { return *model_; }
    std::span<const CascadeStage> stages() const { return {At<CascadeStage>(model_->stages), model_->stageCount}; }
    const int16_t* luts() const { return At<int16_t>(model_->lutBase); }

    const WeakFeature& Record(const CascadeStage& stage, uint32_t index) const {
        return *At<WeakFeature>(stage.first + index * stage.stride);
    }

private:
    template <typename Record>
    const Record* At(uint32_t offset) const {
        return reinterpret_cast<const Record*>(file_ + offset);
    }

    const uint8_t* file_;
    const CascadeModel* model_;
};

// A view of a model file that the trainer wrote, aligned to four bytes.
class ModelFile {
public:
    explicit ModelFile(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // The file that is embedded in the library.
    static ModelFile BuiltIn();

    std::span<const uint8_t> bytes() const { return bytes_; }

    Cascade Find(ModelId id, uint32_t variant = 0) const {
        return {bytes_.data(), kFirstDescriptor[static_cast<size_t>(id)] + variant};
    }

private:
    std::span<const uint8_t> bytes_;
};

}  // namespace zel::facedetect
