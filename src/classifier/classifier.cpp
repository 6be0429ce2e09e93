// The classifier object, and the operation tables through which it is reached.
#include "classifier/classifier.h"

#include <algorithm>

#include "classifier/alignment.h"
#include "classifier/face_networks.h"
#include "classifier/history.h"
#include "common/image.h"

namespace zel::classifier {
namespace {

// Runs a head, if it was built. The first of its likeliest classes is chosen.
template <size_t kClasses>
ZelStatus Judge(FcNetwork& head, const FcTensor& features, Verdict<kClasses>& verdict) {
    // A head that was not requested leaves the verdict untouched and counts as success.
    if (head.empty()) return ZEL_OK;
    std::array<int16_t, kClasses> probabilities;
    if (FcForward(head, features, {Shape::Flat(kClasses), probabilities.data()}) != ZEL_OK) return ZEL_FAIL;

    // Percentages are rounded down, so they may add up to less than 100. The choice below compares
    // these whole percentages, so classes that differ by less than one percent can tie.
    std::ranges::transform(probabilities, verdict.percentages.begin(),
                           [](int16_t probability) { return ClampToByte((probability * 100) >> kNetworkShift); });
    const auto likeliest = std::ranges::max_element(verdict.percentages);
    // When every percentage is zero, no class is chosen.
    if (*likeliest > 0) verdict.chosenClass = static_cast<uint32_t>(likeliest - verdict.percentages.begin());
    return ZEL_OK;
}

template <size_t kClasses>
const uint8_t* PercentagesOf(const Verdict<kClasses>& verdict) {
    return verdict.chosenClass == kFcNoClass ? nullptr : verdict.percentages.data();
}

// Holds the networks and the working buffers for one caller-visible classifier. Build must succeed
// before Classify is called. One run of the trunk yields features that both heads share, and the
// buffers are reused by each call, so calls on one object must not overlap.
class Classifier : public FcClassifier {
public:
    Classifier(const FcClassifierOps& operations, Allocator& allocator, bool keepsHistory)
        : FcClassifier{&operations}, allocator_(allocator), keepsHistory_(keepsHistory) {}

    ZelStatus Build(uint32_t features) {
        // The age head's description is read even if only gender is requested, because its first
        // layer's input gives the shape of the trunk's output for both heads.
        const FcLayerDesc& headEntry = *networks_.ageHead().layers.front();
        if (headEntry.kind != LayerKind::kConvolution) return ZEL_NOT_IMPLEMENTED;
        featureShape_ = headEntry.input;

        ZEL_TRY_ASSIGN(trunk_, FcBuildNetwork(networks_.trunk(), allocator_));
        if (features & kFcAge) {
            ZEL_TRY_ASSIGN(ageHead_, FcBuildNetwork(networks_.ageHead(), allocator_));
        }
        if (features & kFcGender) {
            ZEL_TRY_ASSIGN(genderHead_, FcBuildNetwork(networks_.genderHead(), allocator_));
        }
        ZEL_TRY_ASSIGN(crop_, OwnedPlane<uint8_t>::Create(allocator_, kCropSize));
        ZEL_TRY_ASSIGN(input_, Buffer<int16_t>::Create(allocator_, kTrunkInput.count()));
        ZEL_TRY_ASSIGN(features_, Buffer<int16_t>::Create(allocator_, featureShape_.count()));
        return ZEL_OK;
    }

    Result<const FcResult*> Classify(const FcFace& face, Plane<const uint8_t> image) {
        ZEL_TRY(CheckFace(face));
        const bool tracked = keepsHistory_ && face.id != 0;
        if (tracked) {
            // A final answer for this id skips the cropping and the networks altogether. Id 0
            // marks a face that is not tracked, which neither reads nor feeds the history.
            if (const std::optional<Attributes> known = history_.RecallFinal(face.id)) return Publish(*known);
        }
        ZEL_TRY(CropFace(image, face, crop_.view()));
        ZEL_TRY_ASSIGN(const Attributes attributes, JudgeCrop());
        return Publish(tracked ? history_.Smooth(face.id, attributes) : attributes);
    }

    void ResetHistory() { history_.Reset(); }
    Allocator& allocator() const { return allocator_; }

private:
    Result<Attributes> JudgeCrop() {
        // One value is written per crop sample, so the trunk's input must hold at least as many
        // values as the crop has samples.
        std::ranges::transform(crop_.samples(), input_.begin(), NormalisePixel);
        const FcTensor features{featureShape_, features_.data()};
        ZEL_TRY(FcForward(trunk_, {kTrunkInput, input_.data()}, features));

        Attributes attributes;
        ZEL_TRY(Judge(ageHead_, features, attributes.age));
        ZEL_TRY(Judge(genderHead_, features, attributes.gender));
        return attributes;
    }

    const FcResult* Publish(const Attributes& attributes) {
        // The copy comes first because the result points into it. Callers therefore hold pointers
        // that last until the next published result or the destruction of the classifier.
        published_ = attributes;
        result_ = {.ageClass = published_.age.chosenClass,
                   .agePercentages = PercentagesOf(published_.age),
                   .genderClass = published_.gender.chosenClass,
                   .genderPercentages = PercentagesOf(published_.gender)};
        return &result_;
    }

    // Must outlive the object, which is also freed through it.
    Allocator& allocator_;
    const bool keepsHistory_;
    const FaceNetworks networks_;
    FcNetwork trunk_;
    FcNetwork ageHead_;
    FcNetwork genderHead_;
    OwnedPlane<uint8_t> crop_;
    Buffer<int16_t> input_;
    Shape featureShape_;
    Buffer<int16_t> features_;  // The trunk's output.
    History history_;
    Attributes published_;  // What the result's percentages point to.
    FcResult result_;
};

ZelStatus FcDestroy(FcClassifier* object) {
    if (!object) return ZEL_INVALID_ARG;
    auto* classifier = static_cast<Classifier*>(object);
    Delete(classifier->allocator(), classifier);
    return ZEL_OK;
}

ZelStatus FcClassify(FcClassifier* object, const FcFace* face, const ZelImage* image, const FcResult** result) {
    // Cleared before the other checks, so that a rejected call leaves no stale pointer with the
    // caller.
    if (result) *result = nullptr;
    if (!object || !face || !image || !result) return ZEL_INVALID_ARG;
    // The size is compared before other fields of the face are read, so a shorter structure is
    // refused and a longer one accepted.
    if (!image->planes[0].data || image->planes[0].stride == 0 || face->size < sizeof(FcFace)) return ZEL_INVALID_ARG;
    if (image->format != ZEL_IMG_GRAY) return ZEL_NOT_SUPPORTED;
    ZEL_TRY_ASSIGN(*result, static_cast<Classifier*>(object)->Classify(*face, LumaPlane(*image)));
    return ZEL_OK;
}

ZelStatus FcResetHistory(FcClassifier* object) {
    if (!object) return ZEL_INVALID_ARG;
    static_cast<Classifier*>(object)->ResetHistory();
    return ZEL_OK;
}

// Filled by position, so the order must match the members of the table's type.
constexpr FcClassifierOps kClassifierOps{FcDestroy, FcClassify, FcResetHistory};

const FcLibraryInfo* FcGetLibraryInfo(const FcInterface*) {
    static constexpr FcLibraryInfo kInfo{sizeof(FcLibraryInfo), 0x04010000, 0x00050002, __DATE__ " " __TIME__, "4-1"};
    return &kInfo;
}

ZelStatus CreateClassifier(const FcInterface* interface, Allocator* allocator, const FcConfig* config,
                           FcClassifier** out) {
    if (!interface || !config || !out || config->size < sizeof(FcConfig) || config->features == 0) {
        return ZEL_INVALID_ARG;
    }
    *out = nullptr;
    if (config->features & ~(kFcAge | kFcGender)) return ZEL_NOT_SUPPORTED;

    Allocator& memory = AllocatorOrDefault(allocator);
    // The allocator is passed twice: once to make the object, and once for the object to keep for
    // its buffers and its own release. Only the lowest bit of history counts.
    ZEL_TRY_ASSIGN(Owned<Classifier> classifier, New<Classifier>(memory, kClassifierOps, memory, config->history & 1));
    ZEL_TRY(classifier->Build(config->features));
    *out = classifier.release();
    // Ownership passes to the caller only after a complete Build; until then the owning handle
    // keeps the object, and the caller's pointer stays null. FcDestroy is the counterpart.
    return ZEL_OK;
}

// Fills its slot in the interface table, clearing the output and reporting that nothing is
// supported.
ZelStatus FcReserved(const FcInterface*, uint32_t, uint32_t, void** out) {
    if (out) *out = nullptr;
    return ZEL_NOT_SUPPORTED;
}

constexpr FcInterfaceOps kInterfaceOps{FcGetLibraryInfo, CreateClassifier, FcReserved};
constexpr FcInterface kInterface{&kInterfaceOps};

}  // namespace
}  // namespace zel::classifier

// Hands out a constant with static lifetime, so callers have nothing to release.
const zel::FcInterface* zel::FcGetInterface() {
    return &classifier::kInterface;
}
