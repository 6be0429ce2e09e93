/*
 * Checks the fixed-point layers on inputs small enough to work out by hand. Descriptions are built
 * into a network by FcBuildNetwork and run by FcForward, and unsound ones must already be refused
 * while building. The fast convolution has no hand-made results: it is compared with the plain one
 * on random layers.
 */
#include "classifier/network.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/counting_allocator.h"

namespace zel::classifier {
namespace {

using enum LayerKind;
using Values = std::vector<int16_t>;
using Layers = std::vector<const FcLayerDesc*>;

// Values have 12 fractional bits, so 4096 stands for 1.0 and an int16_t reaches from -8 to just
// under 8.
constexpr int kShift = 12;
constexpr int16_t kOne = 1 << kShift;

ZelStatus BuildStatus(const Layers& layers) {
    return FcBuildNetwork({layers, kShift}, MallocAllocator()).status();
}

// Runs the network twice on one output buffer. The second run claims an output of 99 x 1 x 1 and
// must be refused without writing, as the values returned here are those of the first run.
Values Forward(const Layers& layers, Values input, Shape outputShape) {
    test::CountingAllocator allocator;
    Values output(outputShape.count());
    Result<FcNetwork> network = FcBuildNetwork({layers, kShift}, allocator);
    EXPECT_EQ(network.status(), ZEL_OK);
    if (!network.ok()) return {};
    EXPECT_EQ(FcForward(*network, {layers[0]->input, input.data()}, {outputShape, output.data()}), ZEL_OK);
    EXPECT_EQ(FcForward(*network, {layers[0]->input, input.data()}, {{99, 1, 1}, output.data()}), ZEL_INVALID_ARG);
    return output;
}

// FcActivate works in place, so the values are taken by copy and handed back.
Values Activated(Activation activation, Values values) {
    FcActivate(activation, values, kShift);
    return values;
}

TEST(Network, RoundsHalvesAwayFromZero) {
    // 2048 is exactly half of 4096 and goes to 1, and its negative to -1; one less in size gives 0
    // on both sides.
    EXPECT_EQ(Rescale(2047, kShift), 0);
    EXPECT_EQ(Rescale(2048, kShift), 1);
    EXPECT_EQ(Rescale(-2047, kShift), 0);
    EXPECT_EQ(Rescale(-2048, kShift), -1);
}

TEST(Network, Activations) {
    using enum ActivationType;
    // About 0.6 in 12 bits. It scales negative values alone: -4096 becomes -2458, and -1 becomes
    // -0.6, which rounds to -1.
    const int16_t slope = 2458;
    EXPECT_EQ(Activated({kLeakyRectifier, &slope}, {-kOne, -1, 0, 77}), (Values{-2458, -1, 0, 77}));
    EXPECT_EQ(Activated({kSigmoid}, {-32768, 0, kOne}), (Values{1, 2048, 2994}));
    EXPECT_EQ(Activated({kTanh}, {0, kOne, 32767}), (Values{0, 3119, kOne}));
    // Softmax drops fractions: three equal shares of 4096 are 1365.33 and give 1365, and in the
    // next case 1101.58 gives 1101. The results may therefore add up to less than 4096.
    EXPECT_EQ(Activated({kSoftmax}, {5, 5, 5}), (Values{1365, 1365, 1365}));
    EXPECT_EQ(Activated({kSoftmax}, {32767, 32767 - kOne, -32768}), (Values{2994, 1101, 0}));
    // An activation type without a meaning leaves the values as they are.
    EXPECT_EQ(Activated({ActivationType{9}}, {-3}), (Values{-3}));
}

TEST(Network, RunsLayersInTurn) {
    // Channel 0 takes the pixel to the right and channel 1 half the one below, so a flipped kernel shows.
    const Values kernels{0, kOne, 0, 0, 0, 0, kOne / 2, 0};
    // One bias per output channel: 1000 is added to the four values of channel 0. Its first is the
    // pixel 20 plus 1000, and the first of channel 1 is half of 40.
    const Values kernelBiases{1000, 0};
    const Values weights{kOne, -2 * kOne};
    const Values bias{3};
    const ConvolutionLayer convolution{{kConvolution, {3, 3, 1}}, 2, 2, 0, kernels.data(), kernelBiases.data()};
    const PoolingLayer pooling{{kPooling, {2, 2, 2}}, 2, 2, PoolingMode::kMaximum};
    const DenseLayer dense{{kDense, Shape::Flat(2)}, 1, weights.data(), bias.data()};

    const Values input{10, 20, 30, 40, 50, 60, 70, 80, 90};
    EXPECT_EQ(Forward({&convolution}, input, {2, 2, 2}), (Values{1020, 1030, 1050, 1060, 20, 25, 35, 40}));
    // Pooling keeps the largest value of each channel, 1060 and 40. The dense layer weighs them by
    // 1 and -2 and adds 3, which gives 983.
    EXPECT_EQ(Forward({&convolution, &pooling, &dense}, input, Shape::Flat(1)), Values{1060 - 80 + 3});
}

TEST(Network, FastConvolutionEqualsThePlainOne) {
    std::mt19937 random(1);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    const auto noise = [&](int32_t count) {
        Values values(count);
        for (int16_t& value : values) value = static_cast<int16_t>(between(-32768, 32767));  // The sums wrap.
        return values;
    };
    for (int trial = 0; trial < 60; ++trial) {
        const int kernel = between(1, 5);
        // Never smaller than the kernel, as such a layer would be refused. Widths of up to 40
        // beyond it and few rows vary how much of a row the fast path can take at once.
        const Shape shape{kernel + between(0, 40), kernel + between(0, 3), between(1, 5)};
        ConvolutionLayer layer{{kConvolution, shape}, between(3, 10), kernel};
        // Odd trials have a bias for each output value instead of one per channel, so the bias
        // array must grow with the output.
        layer.biasPerChannel = trial % 2 == 0;
        const Values weights = noise(layer.outputChannels * layer.taps());
        const Values biases = noise(layer.biasPerChannel ? layer.outputChannels : layer.output().count());
        layer.weights = weights.data();
        layer.biases = biases.data();

        Values input = noise(shape.count());
        Values expected(layer.output().count());
        std::vector<Accumulator> scratch(layer.ScratchSize());
        ConvolvePlainly(layer, {{shape, input.data()}, {layer.output(), expected.data()}, kShift, scratch.data()});
        ASSERT_EQ(Forward({&layer}, input, layer.output()), expected) << "trial " << trial;
    }
}

TEST(Network, Pooling) {
    using enum PoolingMode;
    // Three rows of five: 1 to 5, then 6, 9, 8, 7, -10, then -11 to -15.
    const Values input{1, 2, 3, 4, 5, 6, 9, 8, 7, -10, -11, -12, -13, -14, -15};
    // With floor, windows that overhang the edge are dropped; without it they cover what is there.
    // The third average is (5 - 10) / 2 = -2.5, which becomes -2, so the divisor is the number of
    // covered values and the fraction is cut off towards zero.
    const struct {
        int32_t window, stride;
        PoolingMode mode;
        bool floor;
        Shape shape;
        Values expected;
    } cases[] = {
        {2, 2, kMaximum, true, {2, 1, 1}, {9, 8}},
        {2, 2, kMaximum, false, {3, 2, 1}, {9, 8, 5, -11, -13, -15}},
        {2, 2, kAverage, false, {3, 2, 1}, {4, 5, -2, -11, -13, -15}},
        {1, 3, kMaximum, false, {2, 1, 1}, {1, 4}},  // No window starts outside.
        {0, 0, kNone, true, {5, 3, 1}, input},
    };
    for (const auto& [window, stride, mode, floor, shape, expected] : cases) {
        const PoolingLayer layer{{kPooling, {5, 3, 1}}, window, stride, mode, floor};
        EXPECT_EQ(Forward({&layer}, input, shape), expected);
    }
}

TEST(Network, ResponseNormalisation) {
    // With alpha 1 and beta 1/2, each value is divided by the length of itself and its two neighbours.
    const ResponseNormLayer layer{{kResponseNorm, {1, 1, 5}}, 3, kOne, 1, kOne / 2};
    // 3072 and -4096 are 0.75 and -1, with a common length of 1.25. The quotients 0.6 and -0.8 are
    // 2457.6 and -3276.8 in 12 bits, and lose their fractions.
    EXPECT_EQ(Forward({&layer}, {3072, -4096, 0, 0, 1}, layer.input), (Values{2457, -3276, 0, 0, kOne}));
}

TEST(Network, RefusesUnsoundDescriptions) {
    // A single element serves as weights and biases for all the layers here, because these
    // networks are built but never run.
    const int16_t some[1] = {};
    const ConvolutionLayer convolution{{kConvolution, {6, 6, 1}}, 2, 3, 0, some, some};
    const PoolingLayer pooling{{kPooling, {4, 4, 2}}, 1, 1, PoolingMode::kMaximum};
    // A 3 x 3 kernel turns 6 x 6 into 4 x 4, and two channels make the 32 values that this layer
    // takes.
    const DenseLayer dense{{kDense, Shape::Flat(32)}, 2, some, some};
    EXPECT_EQ(BuildStatus({&convolution, &pooling, &dense}), ZEL_OK);

    // The two poolings would fit by shape, as a window and stride of 1 change nothing, so it is
    // their order that is refused. The second convolution expects 6 x 6 x 1 but would get 4 x 4 x
    // 2.
    for (const Layers& layers :
         {Layers{}, Layers{&convolution, nullptr}, Layers{&pooling, &pooling}, Layers{&convolution, &convolution}}) {
        EXPECT_EQ(BuildStatus(layers), kBadLayerOrder);
    }

    const FcLayerDesc unknown{LayerKind{5}, {1, 1, 1}};
    const ConvolutionLayer padded{{kConvolution, {6, 6, 1}}, 2, 3, 1, some, some};
    const ConvolutionLayer tooWide{{kConvolution, {6, 2, 1}}, 2, 3, 0, some, some};
    const PoolingLayer noStride{{kPooling, {4, 4, 2}}, 2, 0, PoolingMode::kAverage};
    const DenseLayer noSlope{{kDense, Shape::Flat(32)}, 2, some, some, {ActivationType::kLeakyRectifier}};
    const ResponseNormLayer evenWindow{{kResponseNorm, {1, 1, 5}}, 4, kOne, 1, kOne};
    // Each layer is built alone, so that its own fault decides: a kind of 5, padding, a kernel of
    // 3 on two rows, a stride of 0, a leaky rectifier without its slope, and an even window.
    for (const FcLayerDesc* layer : Layers{&unknown, &padded, &tooWide, &noStride, &noSlope, &evenWindow}) {
        EXPECT_EQ(BuildStatus({layer}), kBadLayer);
    }
}

}  // namespace
}  // namespace zel::classifier
