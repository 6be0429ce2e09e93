// The classifier's networks in floating point, where nothing is rounded and nothing wraps.
#pragma once

#include <vector>

#include "classifier/network.h"

namespace report {

// Knows the layers that the face networks have. A softmax is left out, so that a head gives its logits.
// `peak` is raised to the largest magnitude of any layer's output.
std::vector<float> RunInFloat(const zel::classifier::FcNetDescriptor& network, std::vector<float> values, float& peak);

}  // namespace report
