// Loops over interleaved samples vectorise only where the compiler knows their step.
#pragma once

#include <cstdint>
#include <type_traits>

namespace zel::cpudraw {

// Calls `loop(step)`, with a compile-time constant for the steps of planar and semi-planar images.
template <typename Loop>
void WithConstantStep(int32_t step, Loop loop) {
    if (step == 1) {
        loop(std::integral_constant<int32_t, 1>{});
    } else if (step == 2) {
        loop(std::integral_constant<int32_t, 2>{});
    } else {
        loop(step);
    }
}

}  // namespace zel::cpudraw
