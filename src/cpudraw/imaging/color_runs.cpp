/*
 * Moves the samples of a ColorRun between the frame and its own adjacent arrays. `pixels` and
 * `samples` must be set before Load, and still be the same at Store, as they size both copies.
 */
#include "cpudraw/imaging/color_runs.h"

namespace zel::cpudraw {
namespace {

// Storing every other byte does not vectorise; storing both of each pair does.
void Interleave(const uint8_t* __restrict first, const uint8_t* __restrict second, int32_t count,
                uint8_t* __restrict pairs) {
    for (int32_t i = 0; i < count; ++i) {
        pairs[2 * i] = first[i];
        pairs[2 * i + 1] = second[i];
    }
}

bool ArePairs(Channel<uint8_t> first, Channel<uint8_t> second) {
    return first.step == 2 && second.data == first.data + 1;
}

}  // namespace

void ColorRun::Load(const YuvChannels& part) {
    CopyChannel(part.y, Channel<uint8_t>::Of(lumaRows()));
    CopyChannel(part.u, {u.data(), samples, 1});
    CopyChannel(part.v, {v.data(), samples, 1});
}

void ColorRun::Store(const YuvChannels& part) {
    CopyChannel(Channel<uint8_t>::Of(lumaRows()), part.y);
    // Interleave writes a single row, which is enough because a run holds one chroma row.
    // Components that are not neighbouring pairs, planar ones for example, are copied one by one.
    if (ArePairs(part.u, part.v)) return Interleave(u.data(), v.data(), samples, part.u.data);
    if (ArePairs(part.v, part.u)) return Interleave(v.data(), u.data(), samples, part.v.data);
    CopyChannel({u.data(), samples, 1}, part.u);
    CopyChannel({v.data(), samples, 1}, part.v);
}

}  // namespace zel::cpudraw
