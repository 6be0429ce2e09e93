// Seeded random numbers. Each piece of parallel work gets a stream of its own, so results do not depend on threads.
#pragma once

#include <cmath>
#include <cstdint>

namespace corpus {

// SplitMix64.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    // An independent stream for each `key`; this one does not advance.
    Random Stream(uint64_t key) const { return Random(Mix(state_ ^ Mix(key + kIncrement))); }
    // A new independent stream at each call.
    Random Fork() { return Random(Bits()); }

    uint64_t Bits() { return Mix(state_ += kIncrement); }
    size_t Below(size_t count) { return static_cast<size_t>(((Bits() >> 32) * count) >> 32); }
    int Between(int least, int most) { return least + static_cast<int>(Below(most - least + 1)); }
    float Uniform(float low = 0, float high = 1) { return low + (high - low) * 0x1p-24f * (Bits() >> 40); }
    float Within(float limit) { return Uniform(-limit, limit); }
    float LogUniform(float low, float high) { return low * std::pow(high / low, Uniform()); }
    bool Chance(float probability) { return Uniform() < probability; }

    // Nearly normal, and never beyond 3.5 deviations: the sum of four uniform numbers.
    float Normal(float deviation) {
        const uint64_t bits = Bits();
        const auto sum =
            static_cast<float>((bits & 0xffff) + ((bits >> 16) & 0xffff) + ((bits >> 32) & 0xffff) + (bits >> 48));
        return deviation * (sum * 0x1p-16f - 2) * 1.732f;
    }

private:
    static constexpr uint64_t kIncrement = 0x9e3779b97f4a7c15;

    static uint64_t Mix(uint64_t value) {
        value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9;
        value = (value ^ (value >> 27)) * 0x94d049bb133111eb;
        return value ^ (value >> 31);
    }

    uint64_t state_;
};

}  // namespace corpus
