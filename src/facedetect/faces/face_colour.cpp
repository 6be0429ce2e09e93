/*
 * Measures the brightness and colour of a face in the middle of its box, and later counts how many
 * pixels of another rectangle fit them. Measuring takes two passes over the same samples: the
 * first finds the luma range, the second gathers chroma only from samples within it. The match
 * then picks its test by the face's prevailing skin class, its darkness and whether its chroma
 * ranges are valid. Blocks, the positions in the skin map and chroma plane, are at half the luma
 * resolution.
 */
#include "facedetect/faces/face_colour.h"

#include <cstdlib>

#include "facedetect/boxes.h"
#include "facedetect/image/skin_map.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kMeasuredPart = 410;  // Q10, of each side of the box.
constexpr int32_t kGridSide = 10;       // Samples across a window that is too large to be read in full.
constexpr uint32_t kLowLevel = 154;     // Q10 ranks in the histogram.
constexpr uint32_t kHighLevel = 1004;
constexpr int32_t kUnevenLightLevels = 40;
constexpr uint32_t kMatchingSkinPercent = 85;
constexpr int32_t kOverexposedFaceLuma = 181;

struct Sample {
    int32_t luma;
    Point block;  // In the skin map and the chroma plane.
    bool inRightHalf;
    bool inBottomHalf;
};

struct Mean {
    uint32_t sum = 0;
    uint32_t count = 0;

    void Add(int32_t level) {
        sum += static_cast<uint32_t>(level);
        ++count;
    }
    int32_t value() const { return static_cast<int32_t>(sum / count); }
};

// Takes about 0.4 of each side, but at least 10 pixels and never more than the box has: a side of
// 100 gives 40, one of 20 gives 10 and one of 8 stays 8.
Rect MeasuredWindow(const Rect& box) {
    const auto middle = [](int32_t side) { return std::min(std::max(MulQ10(side, kMeasuredPart), kGridSide), side); };
    const Size size{middle(box.width), middle(box.height)};
    return Rect::At(box.origin() + Point{(box.width - size.width) / 2, (box.height - size.height) / 2}, size);
}

// Windows with a side below 20 are read pixel by pixel, larger ones on a 10 by 10 grid. The Q16
// step spreads the samples evenly: a width of 45 gives a step of 4.5 and the offsets 0, 4, 9, 13
// and so on.
void ForEachSample(Plane<const uint8_t> luma, const Rect& window, auto visit) {
    const bool everyPixel = window.size().shorterSide() < 2 * kGridSide;
    const Size counts = everyPixel ? window.size() : Size{kGridSide, kGridSide};
    const Point stepQ16 = everyPixel ? Point{1 << 16, 1 << 16}
                                     : Point{(window.width << 16) / kGridSide, (window.height << 16) / kGridSide};
    // The stagger on odd rows can reach one block beyond the window, which at the right border
    // would lie outside the planes.
    const int32_t lastBlockColumn = luma.width / 2 - 1;
    for (int32_t row = 0; row < counts.height; ++row) {
        const int32_t dy = (row * stepQ16.y) >> 16;
        // On odd rows of a full read each block is looked up one pixel further on, so offset 1
        // takes block 1 instead of block 0.
        const int32_t stagger = everyPixel ? row & 1 : 0;
        for (int32_t column = 0; column < counts.width; ++column) {
            const int32_t dx = (column * stepQ16.x) >> 16;
            visit(Sample{
                .luma = luma.At(window.x + dx, window.y + dy),
                .block = {std::min(window.x / 2 + (dx + stagger) / 2, lastBlockColumn), window.y / 2 + dy / 2},
                .inRightHalf = counts.width - column < counts.width / 2,
                .inBottomHalf = counts.height - row < counts.height / 2,
            });
        }
    }
}

bool ReachesSkinClass(const ColourView& frame, Point block, uint8_t leastClass) {
    return frame.skinMap.empty() || frame.skinMap.At(block.x, block.y) >= leastClass;
}

bool DescribesFace(const ColourView& frame, const Sample& sample) {
    return ReachesSkinClass(frame, sample.block, static_cast<uint8_t>(frame.skinSelector));
}

// The chroma plane is interleaved with V in the even bytes and U in the odd ones, hence the
// doubled column.
int32_t VOf(const ColourView& frame, Point block) {
    return frame.image.pairs.At(2 * block.x, block.y);
}

int32_t UOf(const ColourView& frame, Point block) {
    return frame.image.pairs.At(2 * block.x + 1, block.y);
}

void MeasureLuma(const ColourView& frame, const Rect& window, FaceStatistics& face) {
    Histogram histogram{};
    uint32_t entries = 0;
    uint64_t squares = 0;
    Mean all, left, right, top, bottom;
    ForEachSample(frame.image.luma, window, [&](const Sample& sample) {
        all.Add(sample.luma);
        (sample.inRightHalf ? right : left).Add(sample.luma);
        (sample.inBottomHalf ? bottom : top).Add(sample.luma);
        squares += static_cast<uint32_t>(sample.luma * sample.luma);
        // Skin counts, mean and deviation cover the whole window, whereas the histogram, and so
        // the low and high luma, takes only samples that pass the skin selector.
        if (!frame.skinMap.empty()) ++face.skinCounts[frame.skinMap.At(sample.block.x, sample.block.y)];
        if (DescribesFace(frame, sample)) {
            ++histogram[sample.luma];
            ++entries;
        }
    });

    // Right and bottom are the smaller halves: of 10 columns, 6 to 9 count as right. With fewer
    // than 4 samples across they are empty and their mean would divide by zero; when they hold
    // samples, so do left and top.
    face.unevenLight = right.count > 0 && bottom.count > 0 &&
                       (std::abs(top.value() - bottom.value()) > kUnevenLightLevels ||
                        std::abs(left.value() - right.value()) > kUnevenLightLevels);
    // With 100 entries the ranks are 15 and 98. When no sample passes the selector, the previous
    // bounds stay.
    if (entries > 0) {
        face.lumaLow = Percentile(histogram, (entries * kLowLevel) >> 10);
        face.lumaHigh = Percentile(histogram, (entries * kHighLevel) >> 10);
    }
    if (const uint64_t count = all.count; count > 1) {
        face.lumaMid = all.value();
        // The unbiased variance in whole numbers: 10 and 14 give (2 * 296 - 24 * 24) / (1 * 2) =
        // 8. The division by count - 1 is why at least two samples are required.
        const uint64_t variance = (count * squares - uint64_t{all.sum} * all.sum) / ((count - 1) * count);
        face.lumaSigma = static_cast<int32_t>(IntSqrt(variance));
    }
}

void MeasureChroma(const ColourView& frame, const Rect& window, FaceStatistics& face) {
    const auto widen = [](LevelRange& range, int32_t level) {
        if (level < range.min) {
            range.min = level;
        } else {
            range.max = std::max(range.max, level);
        }
    };
    // The upper end is capped so that highlights above `kHighlightLuma` do not widen the chroma
    // ranges.
    const LevelRange skinLuma{face.lumaLow, std::min(face.lumaHigh, kHighlightLuma)};
    face.u = face.v = {255, 0};
    ForEachSample(frame.image.luma, window, [&](const Sample& sample) {
        if (!skinLuma.Contains(sample.luma) || !DescribesFace(frame, sample)) return;
        widen(face.u, UOf(frame, sample.block));
        widen(face.v, VOf(frame, sample.block));
    });
}

// `matches` is asked about each pixel's luma and block.
int64_t CountPixels(Plane<const uint8_t> luma, const Rect& rect, auto matches) {
    int64_t count = 0;
    for (int32_t y = rect.y; y < rect.bottom(); ++y) {
        const uint8_t* row = luma.Row(y) + rect.x;
        int32_t inRow = 0;
        for (int32_t column = 0; column < rect.width; ++column) {
            inRow += matches(row[column], Point{rect.x / 2 + column / 2, y / 2}) ? 1 : 0;
        }
        count += inRow;
    }
    return count;
}

int64_t CountMatchingPixels(const ColourView& frame, const FaceStatistics& face, const Rect& rect) {
    const uint8_t leastClass = frame.skinMap.empty() ? kNoSkin : face.PrevailingSkinClass(kMatchingSkinPercent);
    const LevelRange faceLuma{face.lumaLow, face.lumaHigh};
    const bool veryDark = face.lumaMid < kVeryDarkLuma;
    // With no skin class to ask for and chroma ruled out, luma is the only test left, and neither
    // the map nor the chroma plane has to be read.
    if (leastClass == kNoSkin && (veryDark || !face.colourValid)) {
        return CountPixels(frame.image.luma, rect, [&](int32_t luma, Point) { return faceLuma.Contains(luma); });
    }
    // The skin class is a precondition here. After it, a very dark face goes by luma, a face
    // without valid chroma needs nothing more, and the rest must fit both chroma ranges.
    // Overexposed faces also accept highlights, whatever their chroma.
    return CountPixels(frame.image.luma, rect, [&](int32_t luma, Point block) {
        if (!ReachesSkinClass(frame, block, leastClass)) return false;
        if (veryDark) return faceLuma.Contains(luma);
        if (!face.colourValid) return true;
        return (face.u.Contains(UOf(frame, block)) && face.v.Contains(VOf(frame, block))) ||
               (face.lumaMid >= kOverexposedFaceLuma && luma >= kHighlightLuma);
    });
}

}  // namespace

// Strong samples count as skin too. With 10 samples of no skin, 20 weak and 70 strong at 85
// percent, 8500 is needed: strong reaches 7000, all skin 9000, so the answer is weak. Without
// samples it is `kNoSkin`.
uint8_t FaceStatistics::PrevailingSkinClass(uint32_t percent) const {
    const uint64_t strong = skinCounts[kStrongSkin];
    const uint64_t skin = strong + skinCounts[kWeakSkin];
    const uint64_t needed = percent * (skin + skinCounts[kNoSkin]);
    return 100 * strong > needed ? kStrongSkin : 100 * skin > needed ? kWeakSkin : kNoSkin;
}

void FdFaceStatistics(const ColourView& frame, const Rect& box, FaceStatistics& statistics) {
    const Rect window = Intersection(MeasuredWindow(box), frame.image.luma.bounds());
    MeasureLuma(frame, window, statistics);
    // Needs the mean from MeasureLuma, just as MeasureChroma needs its low and high luma, so this
    // order is fixed.
    statistics.colourValid = frame.chromaUsable && statistics.lumaMid >= kVeryDarkLuma;
    if (statistics.colourValid) MeasureChroma(frame, window, statistics);
}

bool FdColourMatch(const ColourView& frame, const FaceStatistics& face, const Rect& rect, int32_t fraction) {
    if (rect.empty() || !frame.image.luma.bounds().Contains(rect)) return false;
    // A rectangle of 40 by 40 with a fraction of 512 needs 800 matching pixels.
    return CountMatchingPixels(frame, face, rect) >= (rect.area() * fraction) >> 10;
}

}  // namespace zel::facedetect
