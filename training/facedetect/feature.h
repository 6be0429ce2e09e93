// The features that a model may be made of.
#pragma once

#include <compare>
#include <cstdint>
#include <span>
#include <vector>

#include "common/geometry.h"
#include "corpus/random.h"
#include "facedetect/cascade/cascade_model.h"

namespace facetrain {

namespace fd = zel::facedetect;
using corpus::Random;

struct Feature {
    uint8_t type = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t w = 0;  // This and the rest are 0 for a census code.
    uint8_t h = 0;
    uint8_t shift = 0;

    bool isCensus() const { return type < fd::kCensusTypeCount; }
    int binCount() const { return isCensus() ? fd::kCensusLutSize : fd::kBoxLutSize; }

    friend auto operator<=>(const Feature&, const Feature&) = default;
};

// A feature as the library reads it.
class Record {
public:
    explicit Record(Feature feature, int32_t threshold = 0, uint32_t lut = 0)
        : isCensus_(feature.isCensus()),
          census_{{threshold, feature.type, feature.x, feature.y, 0}, lut},
          box_{{threshold, feature.type, feature.x, feature.y, feature.w}, feature.h, feature.shift, 0, lut} {}

    const fd::WeakFeature& get() const { return isCensus_ ? static_cast<const fd::WeakFeature&>(census_) : box_; }
    size_t bytes() const { return isCensus_ ? sizeof(census_) : sizeof(box_); }

private:
    bool isCensus_;
    fd::CensusFeature census_;
    fd::BoxFeature box_;
};

struct FeatureSpace {
    zel::Rect area;  // In window units: no feature reads outside it.
    std::vector<uint8_t> boxTypes;

    Feature RandomBox(Random& random) const;
    Feature RandomCensus(Random& random) const;
    // A feature of the same kind that differs a little.
    Feature Neighbour(Feature feature, Random& random) const;
    bool Contains(Feature feature) const;
};

}  // namespace facetrain
