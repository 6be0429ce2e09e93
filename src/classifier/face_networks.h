// The layers of the three networks that look at a face: a shared trunk, and one head each for age and gender.
#pragma once

#include <array>

#include "classifier/alignment.h"
#include "classifier/network.h"

namespace zel::classifier {

inline constexpr int kNetworkShift = 12;
inline constexpr Shape kTrunkInput{kCropSize.width, kCropSize.height, 1};

// A grey level as the trunk takes it: from about -1/2 to 1/2.
constexpr int16_t NormalisePixel(uint8_t pixel) {
    constexpr int32_t kHalf = 1 << (kNetworkShift - 1);
    return static_cast<int16_t>(((pixel << kNetworkShift) + kHalf) / 255 - kHalf);
}

// The descriptors point into this object, and it into the library's weights.
class FaceNetworks {
public:
    FaceNetworks();
    FaceNetworks(const FaceNetworks&) = delete;
    FaceNetworks& operator=(const FaceNetworks&) = delete;

    FcNetDescriptor trunk() const { return {trunk_.list, kNetworkShift}; }
    FcNetDescriptor ageHead() const { return {ageHead_.list, kNetworkShift}; }
    FcNetDescriptor genderHead() const { return {genderHead_.list, kNetworkShift}; }

private:
    class WeightReader;

    // A convolution, then a halving by the maximum with a leaky rectifier.
    struct Stage {
        void Describe(Shape input, int32_t channels, int32_t kernel, const int16_t& slope, WeightReader& weights);

        ConvolutionLayer convolution;
        PoolingLayer pooling;
    };

    struct Trunk {
        Stage first, second;
        std::array<const FcLayerDesc*, 4> list{&first.convolution, &first.pooling, &second.convolution,
                                               &second.pooling};
    };

    struct Head {
        void Describe(Shape input, int32_t classes, WeightReader& weights);

        Stage stage;
        DenseLayer hidden, output;
        std::array<const FcLayerDesc*, 4> list{&stage.convolution, &stage.pooling, &hidden, &output};
    };

    Trunk trunk_;
    Head ageHead_;
    Head genderHead_;
};

}  // namespace zel::classifier
