/*
 * Converts a region of an image into a full-size luma plane and a plane of V, U byte pairs, one
 * pair for each block of 2 x 2 pixels. FdExtractRegion rounds the region to even values, cuts the
 * destination to match and calls the extractor that kExtractors holds for the format id. The
 * extractors copy what already has the working form, pick single bytes out of other YUV layouts,
 * and calculate luma and chroma from RGB. They count on the even region, since they step through
 * it in whole blocks.
 */
#include "facedetect/image/extract_region.h"

#include <array>
#include <cstring>

#include "common/yuv.h"
#include "facedetect/image/format_info.h"

namespace zel::facedetect {
namespace {

// Every extractor gets an even region, and a destination that is cut to it.
using Extractor = void (*)(const FdImage&, Rect, WorkingImage);

// Where one component of a layout lies: the byte `offset` of every `step` bytes of a plane's row.
struct Component {
    int plane;
    int offset;
    int step;
};

const uint8_t* SourceRow(const FdImage& source, int plane, int32_t row) {
    return source.planes[plane].pixels + static_cast<ptrdiff_t>(row) * source.planes[plane].stride;
}

void CopyRows(const FdImage& source, int plane, Point corner, Plane<uint8_t> destination) {
    const auto width = static_cast<size_t>(destination.width);
    // A single copy works only if neither side has a gap between rows. In a cut destination the
    // bytes past the width belong to neighbouring pixels and must be left alone.
    if (source.planes[plane].stride == destination.width && destination.stride == destination.width) {
        std::memcpy(destination.data, SourceRow(source, plane, corner.y) + corner.x,
                    width * static_cast<size_t>(destination.height));
        return;
    }
    for (int32_t y = 0; y < destination.height; ++y) {
        std::memcpy(destination.Row(y), SourceRow(source, plane, corner.y + y) + corner.x, width);
    }
}

// The luma of a packed layout, whose blocks of `kStep` bytes hold two pixels.
template <int kStep, int kFirst, int kSecond>
void PickLuma(const FdImage& source, Rect region, Plane<uint8_t> luma) {
    for (int32_t y = 0; y < region.height; ++y) {
        // `region.x` is even and so falls on the start of a block: at x = 6 in a 4-byte layout
        // three blocks, or 12 bytes, are skipped.
        const uint8_t* from = SourceRow(source, 0, region.y + y) + ptrdiff_t{kStep} * (region.x / 2);
        uint8_t* to = luma.Row(y);
        for (ptrdiff_t block = 0; block < region.width / 2; ++block) {
            to[2 * block] = from[kStep * block + kFirst];
            to[2 * block + 1] = from[kStep * block + kSecond];
        }
    }
}

// The source row that gives a block its chroma.
enum class ChromaRow { kSubsampled, kUpper, kLower };

template <Component kV, Component kU, ChromaRow kRow>
void PickChroma(const FdImage& source, Rect region, Plane<uint8_t> pairs) {
    for (int32_t y = 0; y < pairs.height; ++y) {
        const int32_t blockRow = region.y / 2 + y;
        // With `region.y` = 4 and y = 1, blockRow is 3: a subsampled plane is read at row 3, the
        // others at row 6 (upper) or 7 (lower).
        const int32_t row = kRow == ChromaRow::kSubsampled ? blockRow : 2 * blockRow + (kRow == ChromaRow::kLower);
        const uint8_t* v = SourceRow(source, kV.plane, row) + ptrdiff_t{kV.step} * (region.x / 2) + kV.offset;
        const uint8_t* u = SourceRow(source, kU.plane, row) + ptrdiff_t{kU.step} * (region.x / 2) + kU.offset;
        uint8_t* to = pairs.Row(y);
        for (ptrdiff_t block = 0; block < region.width / 2; ++block) {
            to[2 * block] = v[kV.step * block];
            to[2 * block + 1] = u[kU.step * block];
        }
    }
}

void ExtractGrey(const FdImage& source, Rect region, WorkingImage destination) {
    CopyRows(source, 0, {region.x, region.y}, destination.luma);
    for (int32_t y = 0; y < destination.pairs.height; ++y) {
        std::memset(destination.pairs.Row(y), kNeutralChroma, static_cast<size_t>(region.width));
    }
}

void ExtractNv21(const FdImage& source, Rect region, WorkingImage destination) {
    CopyRows(source, 0, {region.x, region.y}, destination.luma);
    // The second plane already holds V before U at half height, so its rows are copied as they
    // are.
    if (!destination.lumaOnly()) CopyRows(source, 1, {region.x, region.y / 2}, destination.pairs);
}

template <Component kV, Component kU, ChromaRow kRow>
void ExtractPlanar(const FdImage& source, Rect region, WorkingImage destination) {
    CopyRows(source, 0, {region.x, region.y}, destination.luma);
    PickChroma<kV, kU, kRow>(source, region, destination.pairs);
}

// The template arguments are offsets in the `kStep` bytes of two pixels.
template <int kStep, int kFirstY, int kSecondY, int kV, int kU, ChromaRow kRow>
void ExtractPacked(const FdImage& source, Rect region, WorkingImage destination) {
    PickLuma<kStep, kFirstY, kSecondY>(source, region, destination.luma);
    PickChroma<Component{0, kV, kStep}, Component{0, kU, kStep}, kRow>(source, region, destination.pairs);
}

// Unlike the engine's luma weights, these sum to exactly one.
constexpr RgbWeights kExactLumaWeights{19595, 38470, 7471};
constexpr int32_t kLumaBias = 1 << 15;
// One less than a half is added, so that an exact half rounds down: with a neutral level of 128, a
// difference of 127.5 gives 255, where rounding up would give 256 and wrap to 0.
constexpr int32_t kChromaBias = (kNeutralChroma << 16) + (1 << 15) - 1;

uint8_t Convert(Rgb colour, const RgbWeights& weights, int32_t bias) {
    return static_cast<uint8_t>((weights.Apply(colour.r, colour.g, colour.b) + bias) >> 16);
}

enum class RgbOrder { kRedFirst, kBlueFirst };

template <RgbOrder kOrder>
Rgb Ordered(uint8_t first, uint8_t green, uint8_t last) {
    return kOrder == RgbOrder::kRedFirst ? Rgb{first, green, last} : Rgb{last, green, first};
}

// A block takes the chroma of its bottom-right pixel.
template <int kPixelBytes, RgbOrder kOrder>
void ExtractRgb(const FdImage& source, Rect region, WorkingImage destination) {
    for (int32_t y = 0; y < region.height; ++y) {
        const uint8_t* row = SourceRow(source, 0, region.y + y) + ptrdiff_t{kPixelBytes} * region.x;
        const auto pixel = [row](ptrdiff_t x) {
            const uint8_t* bytes = row + kPixelBytes * x;
            return Ordered<kOrder>(bytes[0], bytes[1], bytes[2]);
        };
        uint8_t* luma = destination.luma.Row(y);
        for (int32_t x = 0; x < region.width; ++x) luma[x] = Convert(pixel(x), kExactLumaWeights, kLumaBias);
        // Only odd rows go on to the chroma: row 1 fills row 0 of the pairs, from the pixels at x
        // = 1, 3 and so on.
        if (y % 2 == 0 || destination.lumaOnly()) continue;
        uint8_t* pairs = destination.pairs.Row(y / 2);
        for (int32_t x = 0; x < region.width; x += 2) {
            const Rgb colour = pixel(x + 1);
            pairs[x] = Convert(colour, kVWeights, kChromaBias);
            pairs[x + 1] = Convert(colour, kUWeights, kChromaBias);
        }
    }
}

// 16-bit pixels get a coarser conversion, and a block the mean colour difference of its four pixels.
template <RgbOrder kOrder, int kHighByte>
void ExtractRgb565(const FdImage& source, Rect region, WorkingImage destination) {
    for (int32_t y = 0; y < region.height; y += 2) {
        for (int32_t x = 0; x < region.width; x += 2) {
            int32_t redExcess = 0;
            int32_t blueExcess = 0;
            for (int32_t corner = 0; corner < 4; ++corner) {
                const int32_t column = x + corner % 2;
                const int32_t row = y + corner / 2;
                const uint8_t* bytes = SourceRow(source, 0, region.y + row) + ptrdiff_t{2} * (region.x + column);
                // kHighByte is the place of the upper half in memory: 1 when the low byte comes
                // first, 0 when the high byte does.
                const int32_t word = (bytes[kHighByte] << 8) | bytes[1 - kHighByte];
                // The shifts leave the low bits zero, so 0xffff becomes 248, 252, 248 and gets a
                // luma of 250.
                const Rgb colour = Ordered<kOrder>((word >> 11) << 3, ((word >> 5) & 0x3f) << 2, (word & 0x1f) << 3);
                const int32_t luma = (5 * colour.r + 9 * colour.g + 2 * colour.b + 8) >> 4;
                destination.luma.Row(row)[column] = static_cast<uint8_t>(luma);
                redExcess += colour.r - luma;
                blueExcess += colour.b - luma;
            }
            if (destination.lumaOnly()) continue;
            uint8_t* pair = destination.pairs.Row(y / 2) + x;
            // Four pixels of 0xffff give a red excess of -8, or -2 on average; -22 >> 4 rounds
            // down to -2, so white ends 2 below neutral.
            pair[0] = static_cast<uint8_t>(kNeutralChroma + (((redExcess >> 2) * 11) >> 4));
            pair[1] = static_cast<uint8_t>(kNeutralChroma + (((blueExcess >> 2) * 9) >> 4));
        }
    }
}

constexpr auto kExtractors = [] {
    using enum ChromaRow;
    using enum RgbOrder;
    constexpr Component kUPlane{1, 0, 1};
    constexpr Component kVPlane{2, 0, 1};
    constexpr Component kFirstOfPair{1, 0, 2};
    constexpr Component kSecondOfPair{1, 1, 2};

    // A slot that no line below fills stays null, so only ids with an extractor may reach the call
    // in FdExtractRegion.
    std::array<Extractor, kLastFormatId + 1> table{};
    table[FD_FMT_Y8] = ExtractGrey;
    table[FD_FMT_BGR24] = ExtractRgb<3, kBlueFirst>;
    table[FD_FMT_RGB24] = ExtractRgb<3, kRedFirst>;
    table[FD_FMT_BGRX32] = ExtractRgb<4, kBlueFirst>;
    table[FD_FMT_RGBX32] = ExtractRgb<4, kRedFirst>;
    // Three bytes a pixel in the order Y, U, V: offsets 4 and 5 are the chroma of the second
    // pixel, and kLower makes it that of the bottom-right one, as for RGB.
    table[FD_FMT_YUV444] = ExtractPacked<6, 0, 3, 5, 4, kLower>;
    table[FD_FMT_YUYV] = ExtractPacked<4, 0, 2, 3, 1, kLower>;
    table[FD_FMT_UYVY] = ExtractPacked<4, 1, 3, 2, 0, kUpper>;
    table[FD_FMT_Y1VY0U] = ExtractPacked<4, 2, 0, 1, 3, kUpper>;
    table[FD_FMT_I422] = ExtractPlanar<kVPlane, kUPlane, kLower>;
    table[FD_FMT_NV16] = ExtractPlanar<kSecondOfPair, kFirstOfPair, kLower>;
    table[FD_FMT_I420] = ExtractPlanar<kVPlane, kUPlane, kSubsampled>;
    // U comes first in these pairs, so they are swapped byte by byte where NV21 can be copied.
    table[FD_FMT_NV12] = ExtractPlanar<kSecondOfPair, kFirstOfPair, kSubsampled>;
    table[FD_FMT_NV21] = ExtractNv21;
    table[FD_FMT_RGB565] = ExtractRgb565<kRedFirst, 1>;
    table[FD_FMT_RGB565BE] = ExtractRgb565<kRedFirst, 0>;
    table[FD_FMT_BGR565] = ExtractRgb565<kBlueFirst, 1>;
    table[FD_FMT_BGR565BE] = ExtractRgb565<kBlueFirst, 0>;
    return table;
}();

}  // namespace

void FdExtractRegion(const FdImage& source, Rect region, WorkingImage destination, Placement placement) {
    // A region at x = 5 of width 7 becomes x = 4 and width 6. The far edge never moves outwards,
    // and a width or height of 1 becomes 0, so that nothing is written.
    const Rect even{region.x & ~1, region.y & ~1, region.width & ~1, region.height & ~1};
    if (even.width <= 0 || even.height <= 0) return;

    const Point corner = placement == Placement::kInPlace ? Point{even.x, even.y} : Point{0, 0};
    WorkingImage target{destination.luma.Crop({corner.x, corner.y, even.width, even.height}), {}};
    if (!destination.lumaOnly()) {
        // A row of pairs has as many bytes as a row of luma, but there are half as many rows, so
        // only y and the height are halved.
        target.pairs = destination.pairs.Crop({corner.x, corner.y / 2, even.width, even.height / 2});
    }
    kExtractors[source.format & kFormatIdMask](source, even, target);
}

}  // namespace zel::facedetect
