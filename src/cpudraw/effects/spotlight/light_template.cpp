/*
 * Finds one compressed template in the template file, decodes it and copies out its light plane.
 * DecodeLightTemplate turns an index of the set into a blob number, StreamOf walks to that blob,
 * and DecodeLzw fills a record of exactly the expected size, whose head is then checked.
 */
#include "cpudraw/effects/spotlight/light_template.h"

#include <cstring>

#include "cpudraw/effects/spotlight/lzw.h"

namespace zel {

std::span<const uint8_t> LightTemplateFile();

}  // namespace zel

namespace zel::cpudraw {
namespace {

static_assert(std::endian::native == std::endian::little);

// Copies the head, since its bytes need not be aligned for the type. `bytes` must hold a whole
// head.
template <typename Head>
Head HeadOf(std::span<const uint8_t> bytes) {
    Head head;
    std::memcpy(&head, bytes.data(), sizeof head);
    return head;
}

std::span<const uint8_t> StreamOf(size_t number) {
    // Blobs can only be found by adding up heads and lengths: after blobs of 100 and 50 bytes, the
    // stream of number 2 starts at 174.
    std::span<const uint8_t> rest = LightTemplateFile();
    while (number-- > 0) rest = rest.subspan(sizeof(LightTemplateBlob) + HeadOf<LightTemplateBlob>(rest).length);
    return rest.subspan(sizeof(LightTemplateBlob), HeadOf<LightTemplateBlob>(rest).length);
}

}  // namespace

Result<OwnedPlane<uint8_t>> DecodeLightTemplate(Allocator& allocator, const LightTemplateSet& set, size_t index) {
    if (index >= set.size()) return ZEL_INVALID_ARG;
    ZEL_TRY_ASSIGN(const Buffer<uint8_t> record,
                   Buffer<uint8_t>::Create(allocator, sizeof(LightTemplate) + kLightTemplateSize.area()));
    const Result<size_t> decoded = DecodeLzw(allocator, StreamOf(set[index]), record.span());
    // The decoder itself refuses a stream that is too long; one that ends early shows in the
    // count.
    if (!decoded.ok() || *decoded != record.size()) return ZEL_NO_SYSTEM_RESOURCES;

    const auto head = HeadOf<LightTemplate>(record.span());
    const Size size{static_cast<int32_t>(head.width), static_cast<int32_t>(head.height)};
    // Without a first plane the light follows the head directly, as the copy below expects.
    if (size != kLightTemplateSize || head.hasFirstPlane || !head.hasSecondPlane) return ZEL_INVALID_ARG;
    ZEL_TRY_ASSIGN(OwnedPlane<uint8_t> light, OwnedPlane<uint8_t>::Create(allocator, size));
    std::ranges::copy(record.span().subspan(sizeof head), light.samples().begin());
    return light;
}

}  // namespace zel::cpudraw
