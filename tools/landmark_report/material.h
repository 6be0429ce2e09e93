// What the measurements share: the validation split, and the yaw classes of its figures.
#pragma once

#include <cmath>
#include <optional>
#include <vector>

#include "corpus/staging.h"

namespace report {

struct Material {
    std::vector<corpus::Face> faces;
    std::vector<photo::Picture> frames;  // The backgrounds, covering the frame.
};

enum class YawClass { kFrontal, kTurned, kProfile };  // Under 20 degrees, 20 to 55, over 55.

inline YawClass YawClassOf(const corpus::Face& face) {
    const float yaw = std::abs(face.yaw);
    return yaw < 20 ? YawClass::kFrontal : yaw <= 55 ? YawClass::kTurned : YawClass::kProfile;
}

// A mean over the faces that have a figure.
struct Mean {
    double sum = 0;
    int count = 0;

    void Add(std::optional<double> value) {
        if (!value) return;
        sum += *value;
        ++count;
    }
    void operator+=(const Mean& other) {
        sum += other.sum;
        count += other.count;
    }
    double value() const { return count == 0 ? NAN : sum / count; }
};

}  // namespace report
