/*
 * Resizes by taking the source sample at or just before each position; nothing is blended.
 * ResizeImage accepts a pair of formats, splits both images into channels and sends these to
 * ResizeGroups, which chooses a source row for each destination row and leaves the columns to
 * ResizeRow. Positions are fixed-point with 16 fraction bits and are not checked against the
 * source, so the steps have to keep the last one inside it.
 */
#include "common/resize_image.h"

#include <algorithm>

namespace zel {
namespace {

constexpr uint32_t kUnitStep = 1 << 16;

// A constant distance between the bytes read lets the compiler use whole vectors.
template <int kDistance>
void TakeEvery(const uint8_t* __restrict source, uint8_t* __restrict destination, int32_t count) {
    for (int32_t x = 0; x < count; ++x) destination[x] = source[x * kDistance];
}

void DoubleRow(const uint8_t* __restrict source, uint8_t* __restrict destination, int32_t count) {
    for (int32_t x = 0; x < count / 2; ++x) destination[2 * x] = destination[2 * x + 1] = source[x];
    // An odd count leaves one sample without a pair: for 5, the loop fills 0 to 3 and this takes
    // sample 4 from source[2].
    if (count % 2 != 0) destination[count - 1] = source[count / 2];
}

// Fills a row of adjacent samples if the factor is one that has a loop of its own.
bool ResizeRowByExactFactor(const uint8_t* source, int32_t sourceStep, uint8_t* destination, int32_t count,
                            uint32_t step) {
    if (step == kUnitStep / 2 && sourceStep == 1) {
        DoubleRow(source, destination, count);
        return true;
    }
    // The distance in bytes between samples read. A step of 2.0 over interleaved chroma, 2 bytes
    // apart, gives 4; a fractional step gives 0 and falls back to the general loop.
    switch (step % kUnitStep == 0 ? step / kUnitStep * sourceStep : 0) {
        case 1:
            std::copy_n(source, count, destination);
            return true;
        case 2:
            TakeEvery<2>(source, destination, count);
            return true;
        case 3:
            TakeEvery<3>(source, destination, count);
            return true;
        case 4:
            TakeEvery<4>(source, destination, count);
            return true;
        default:
            return false;
    }
}

// Moves groups of kBytes adjacent bytes: single samples, or both chroma samples of a pair at once.
template <int kBytes>
void ResizeRow(const uint8_t* __restrict source, int32_t sourceStep, uint8_t* __restrict destination,
               int32_t destinationStep, int32_t count, uint32_t step) {
    if (kBytes == 1 && destinationStep == 1 && ResizeRowByExactFactor(source, sourceStep, destination, count, step)) {
        return;
    }
    if (step == kUnitStep && sourceStep == kBytes && destinationStep == kBytes) {
        std::copy_n(source, count * kBytes, destination);
        return;
    }
    uint32_t position = 0;
#pragma GCC unroll 4
    for (int32_t x = 0; x < count; ++x, position += step) {
        // The shift rounds down: a step of 1.5 reads columns 0, 1, 3 and 4.
        __builtin_memcpy(destination + x * destinationStep, source + (position >> 16) * sourceStep, kBytes);
    }
}

template <int kBytes>
void ResizeGroups(Channel<const uint8_t> source, Channel<uint8_t> destination, SamplingSteps steps) {
    if (source.empty()) return;
    uint32_t position = 0;
    for (int32_t y = 0; y < destination.height; ++y, position += steps.y) {
        ResizeRow<kBytes>(source.Row(static_cast<int32_t>(position >> 16)), source.step, destination.Row(y),
                          destination.step, destination.width, steps.x);
    }
}

bool IsYuyv(ZelImageFormat format) {
    return format == ZEL_IMG_YUYV || format == ZEL_IMG_YUYV_ALT;
}

bool IsPlanar420(ZelImageFormat format) {
    return format == ZEL_IMG_I420 || format == ZEL_IMG_YV12;
}

// Not symmetric: NV12 may become I420, but not the reverse.
bool CanResize(ZelImageFormat from, ZelImageFormat to) {
    if (from == ZEL_IMG_444_PACKED) return to == ZEL_IMG_I420 || to == ZEL_IMG_NV21;
    if (IsSemiPlanar(from)) return IsSemiPlanar(to) || to == ZEL_IMG_I420;
    if (IsPlanar420(from)) return IsPlanar420(to);
    if (IsYuyv(from)) return IsYuyv(to);
    return (from == ZEL_IMG_UYVY || from == ZEL_IMG_422_PLANAR) && to == from;
}

}  // namespace

void ResizeRows(Channel<const uint8_t> source, Channel<uint8_t> destination, SamplingSteps steps) {
    ResizeGroups<1>(source, destination, steps);
}

ZelStatus ResizeImage(const ZelImage& source, const ZelImage& destination) {
    if (!CanResize(source.format, destination.format)) return ZEL_INVALID_ARG;
    const bool subsamples = source.format == ZEL_IMG_444_PACKED;
    // Each chroma sample stands for a whole 2 x 2 block here, so odd sides are refused.
    if (subsamples && (destination.width % 2 != 0 || destination.height % 2 != 0)) return ZEL_BAD_IMAGE_SIZE;

    const YuvChannels from = ChannelsOf(source);
    const YuvChannels to = ChannelsOf(destination);
    const SamplingSteps steps = SamplingSteps::Between(SizeOf(source), SizeOf(destination));
    ResizeRows(from.y, to.y, steps);

    if (IsSemiPlanar(source.format) && destination.format == source.format) {
        // The pair has to start at the component with offset 0, U in NV12 and V in NV21; from the
        // other one, the copies would sit a byte too far along. Between NV12 and NV21 the order
        // differs, so the else branch moves U and V singly.
        const auto first = source.format == ZEL_IMG_NV12 ? &YuvChannels::u : &YuvChannels::v;
        ResizeGroups<2>(from.*first, to.*first, steps);
    } else {
        // From 4:4:4, each block of 2 x 2 takes the chroma under its top left luma sample.
        const SamplingSteps chromaSteps = subsamples ? SamplingSteps{2 * steps.x, 2 * steps.y} : steps;
        // From 4:4:4 with luma steps of 2.0, the chroma steps are 4.0: chroma column 1 reads
        // source column 4, as luma column 2 does.
        ResizeRows(from.u, to.u, chromaSteps);
        ResizeRows(from.v, to.v, chromaSteps);
    }
    return ZEL_OK;
}

}  // namespace zel
