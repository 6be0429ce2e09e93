// The search for the features that would help a model most: random candidates, then neighbours of the best.
#pragma once

#include <vector>

#include "facedetect/booster.h"

namespace facetrain {

// How many features are wanted, and how many of them may be of each kind.
struct Vacancies {
    int total;
    int boxes;
    int census;
};

class FeatureSearch {
public:
    // Each search judges about twice `breadth` candidates on about `sampleCount` samples.
    FeatureSearch(FeatureSpace space, size_t breadth, size_t sampleCount)
        : space_(std::move(space)), breadth_(breadth), sampleCount_(sampleCount) {}

    std::vector<Feature> Find(const Booster& booster, Vacancies vacancies, Random& random);

private:
    FeatureSpace space_;
    size_t breadth_;
    size_t sampleCount_;
    std::vector<Feature> runnersUp_;  // Of the last search; the next begins with them.
};

}  // namespace facetrain
