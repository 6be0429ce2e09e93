// weights.bin holds 1,353,669 little-endian Q12 values: the trunk, the age head and the gender head, layer by layer,
// each layer's weights before its biases, then the stamp of the trainer that wrote it (common/model_stamp.h), which is
// not read. training/classifier makes it.
#include "classifier/face_networks.h"

#include <bit>
#include <cassert>

#include "classifier/classifier.h"
#include "common/model_stamp.h"

namespace zel {
std::span<const uint8_t> ClassifierWeights();
}

namespace zel::classifier {
namespace {

static_assert(std::endian::native == std::endian::little, "the weights are used where they lie");

constexpr int16_t kFirstSlope = 2458;  // 0.6
constexpr int16_t kSecondSlope = 819;  // 0.2
constexpr int16_t kNoLeak = 0;
constexpr int32_t kHiddenUnits = 128;

}  // namespace

class FaceNetworks::WeightReader {
public:
    const int16_t* Take(int32_t count) {
        const auto* values = reinterpret_cast<const int16_t*>(rest_.data());
        rest_ = rest_.subspan(count * sizeof(int16_t));
        return values;
    }

    DenseLayer TakeDense(int32_t inputs, int32_t outputs, Activation activation) {
        return {{LayerKind::kDense, Shape::Flat(inputs)}, outputs, Take(outputs * inputs), Take(outputs), activation};
    }

    bool finished() const { return rest_.size() == sizeof(ModelStamp); }

private:
    std::span<const uint8_t> rest_ = ClassifierWeights();
};

void FaceNetworks::Stage::Describe(Shape input, int32_t channels, int32_t kernel, const int16_t& slope,
                                   WeightReader& weights) {
    convolution = {{LayerKind::kConvolution, input}, channels, kernel};
    convolution.weights = weights.Take(channels * convolution.taps());
    convolution.biases = weights.Take(channels);

    pooling = {{LayerKind::kPooling, convolution.output()}, /*window=*/2, /*stride=*/2, PoolingMode::kMaximum};
    pooling.activation = {ActivationType::kLeakyRectifier, &slope};
}

void FaceNetworks::Head::Describe(Shape input, int32_t classes, WeightReader& weights) {
    stage.Describe(input, /*channels=*/64, /*kernel=*/3, kNoLeak, weights);
    hidden =
        weights.TakeDense(stage.pooling.output().count(), kHiddenUnits, {ActivationType::kLeakyRectifier, &kNoLeak});
    output = weights.TakeDense(kHiddenUnits, classes, {ActivationType::kSoftmax});
}

FaceNetworks::FaceNetworks() {
    WeightReader weights;
    trunk_.first.Describe(kTrunkInput, /*channels=*/16, /*kernel=*/5, kFirstSlope, weights);
    trunk_.second.Describe(trunk_.first.pooling.output(), /*channels=*/32, /*kernel=*/3, kSecondSlope, weights);
    ageHead_.Describe(trunk_.second.pooling.output(), kFcAgeClassCount, weights);
    genderHead_.Describe(trunk_.second.pooling.output(), kFcGenderClassCount, weights);
    assert(weights.finished());
}

}  // namespace zel::classifier
