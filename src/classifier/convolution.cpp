// The convolution layer, where a classification spends most of its time.
//
// The vector form takes a run of adjacent outputs at a time. It gathers the inputs under their kernels once, two taps
// to a 32-bit lane, and then needs one multiply-add for each pair of weights of each output channel.
#include <hwy/highway.h>

#include <algorithm>
#include <cstring>

#include "classifier/layers.h"

namespace zel::classifier {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

// The narrowest rows of our networks have 16 values.
constexpr hn::CappedTag<int32_t, 16> kSumTag;
constexpr hn::Repartition<int16_t, decltype(kSumTag)> kPairTag;
constexpr hn::Rebind<int16_t, decltype(kSumTag)> kValueTag;
using Sums = hn::Vec<decltype(kSumTag)>;

constexpr int32_t kRunLength = hn::MaxLanes(kSumTag);
constexpr int32_t kChannelsAtOnce = 4;  // Their sums fill half of NEON's registers.

int32_t BiasIndex(const ConvolutionLayer& layer, const FcTensor& output, int32_t channel, Point place) {
    return layer.biasPerChannel ? channel : (channel * output.shape.height + place.y) * output.shape.width + place.x;
}

// Lays out `pairs` as [pair of taps][output of the run][tap of the pair]. An odd last tap is paired with zero.
void GatherTaps(const ConvolutionLayer& layer, const FcTensor& input, Point place, int32_t* pairs) {
    const hn::RebindToUnsigned<decltype(kValueTag)> bitsTag;
    Sums first = hn::Zero(kSumTag);
    bool isSecond = false;
    for (int32_t channel = 0; channel < input.shape.channels; ++channel) {
        const Plane<const int16_t> plane = input.Channel(channel);
        for (int32_t row = 0; row < layer.kernel; ++row) {
            const int16_t* values = plane.Row(place.y + row) + place.x;
            for (int32_t column = 0; column < layer.kernel; ++column, isSecond = !isSecond) {
                const Sums tap = hn::PromoteTo(kSumTag, hn::BitCast(bitsTag, hn::LoadU(kValueTag, values + column)));
                if (isSecond) {
                    hn::StoreU(hn::Or(first, hn::ShiftLeft<16>(tap)), kSumTag, pairs);
                    pairs += kRunLength;
                } else {
                    first = tap;
                }
            }
        }
    }
    if (isSecond) hn::StoreU(first, kSumTag, pairs);
}

// The sums of one output channel along a run.
class RunSums {
public:
    // `kTaps` is 2, or 1 for an odd last tap.
    template <int kTaps>
    void Add(Sums pairs, const int16_t* weights) {
        int32_t weightPair = 0;
        std::memcpy(&weightPair, weights, kTaps * sizeof(int16_t));
        first_ = hn::ReorderWidenMulAccumulate(kSumTag, hn::BitCast(kPairTag, pairs),
                                               hn::BitCast(kPairTag, hn::Set(kSumTag, weightPair)), first_, second_);
    }

    // Rescales, adds the biases and wraps to 16 bits.
    void Store(Sums biases, int shift, int16_t* outputs) const {
        const Sums sums = hn::RearrangeToOddPlusEven(first_, second_);
        const Sums halves = hn::ShiftRightSame(hn::Add(sums, hn::ShiftRight<31>(sums)), shift - 1);
        const Sums values = hn::Add(hn::ShiftRight<1>(hn::Add(halves, hn::Set(kSumTag, 1))), biases);
        hn::StoreU(hn::DemoteTo(kValueTag, hn::ShiftRight<16>(hn::ShiftLeft<16>(values))), kValueTag, outputs);
    }

private:
    Sums first_ = hn::Zero(kSumTag);
    Sums second_ = hn::Zero(kSumTag);
};

void ConvolveRun(const ConvolutionLayer& layer, const LayerRun& run, const int32_t* pairs, int32_t firstChannel,
                 Point place) {
    const int32_t taps = layer.taps();
    const int16_t* weights = layer.weights + firstChannel * taps;
    RunSums sums[kChannelsAtOnce] = {{}, {}, {}, {}};  // Registers, as long as every loop over them is unrolled.
    for (int32_t pair = 0; pair < taps / 2; ++pair, pairs += kRunLength, weights += 2) {
#pragma GCC unroll kChannelsAtOnce
        for (int32_t i = 0; i < kChannelsAtOnce; ++i) sums[i].Add<2>(hn::LoadU(kSumTag, pairs), weights + i * taps);
    }
    if (taps % 2 != 0) {
#pragma GCC unroll kChannelsAtOnce
        for (int32_t i = 0; i < kChannelsAtOnce; ++i) sums[i].Add<1>(hn::LoadU(kSumTag, pairs), weights + i * taps);
    }
#pragma GCC unroll kChannelsAtOnce
    for (int32_t i = 0; i < kChannelsAtOnce; ++i) {
        const int16_t* bias = layer.biases + BiasIndex(layer, run.output, firstChannel + i, place);
        const Sums biases =
            layer.biasPerChannel ? hn::Set(kSumTag, *bias) : hn::PromoteTo(kSumTag, hn::LoadU(kValueTag, bias));
        sums[i].Store(biases, run.shift, &run.output.Channel(firstChannel + i).At(place.x, place.y));
    }
}

// The last run of a row, and the last group of channels, overlap the ones before. The arguments are copies, which
// the vector stores cannot alias.
void ConvolveInRuns(const ConvolutionLayer layer, const LayerRun run) {
    const Shape shape = run.output.shape;
    auto* pairs = reinterpret_cast<int32_t*>(run.scratch);
    for (int32_t y = 0; y < shape.height; ++y) {
        for (int32_t x = 0; x < shape.width; x += kRunLength) {
            const Point place{std::min(x, shape.width - kRunLength), y};
            GatherTaps(layer, run.input, place, pairs);
            for (int32_t channel = 0; channel < shape.channels; channel += kChannelsAtOnce) {
                ConvolveRun(layer, run, pairs, std::min(channel, shape.channels - kChannelsAtOnce), place);
            }
        }
    }
}

void AddWeighted(Plane<const int16_t> values, int16_t weight, Plane<Accumulator> sums) {
    for (int32_t y = 0; y < sums.height; ++y) {
        for (int32_t x = 0; x < sums.width; ++x) sums.At(x, y) += weight * values.At(x, y);
    }
}

}  // namespace

bool ConvolutionLayer::valid() const {
    return outputChannels > 0 && kernel >= 1 && kernel <= std::min(input.width, input.height) && pad == 0 && weights &&
           biases && activation.valid();
}

int32_t ConvolutionLayer::ScratchSize() const {
    return std::max(output().planeSize(), (taps() + 1) / 2 * kRunLength);
}

void ConvolvePlainly(const ConvolutionLayer& layer, const LayerRun& run) {
    const int16_t* weight = layer.weights;
    for (int32_t channel = 0; channel < layer.outputChannels; ++channel) {
        const Plane<int16_t> output = run.output.Channel(channel);
        const auto sums = Plane<Accumulator>::Packed(run.scratch, output.size());
        FillPlane(sums, 0);
        for (int32_t source = 0; source < layer.input.channels; ++source) {
            for (int32_t tap = 0; tap < layer.kernel * layer.kernel; ++tap) {
                const Point offset{tap % layer.kernel, tap / layer.kernel};
                AddWeighted(run.input.Channel(source).Crop(Rect::At(offset, output.size())), *weight++, sums);
            }
        }
        for (int32_t y = 0; y < output.height; ++y) {
            for (int32_t x = 0; x < output.width; ++x) {
                const int16_t bias = layer.biases[BiasIndex(layer, run.output, channel, {x, y})];
                output.At(x, y) = static_cast<int16_t>(bias + Rescale(sums.At(x, y), run.shift));
            }
        }
    }
}

void FcConvForward(const ConvolutionLayer& layer, const LayerRun& run) {
    if (run.output.shape.width >= kRunLength && layer.outputChannels >= kChannelsAtOnce) {
        ConvolveInRuns(layer, run);
    } else {
        ConvolvePlainly(layer, run);
    }
    FcActivate(layer.activation, run.output.values(), run.shift);
}

}  // namespace zel::classifier
