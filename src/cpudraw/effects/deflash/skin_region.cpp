/*
 * Builds one skin mask for all faces from the colours of each. FindSkin fits a colour model per
 * face on a small copy of the frame, and SampleSkin applies it to every fourth frame pixel around
 * that face, marking the shared mask and averaging the colours it accepts. TidySkinMask then
 * cleans the mask as a whole: it grows the marks, sorts the blobs, fills their holes and shrinks
 * the result back.
 */
#include "cpudraw/effects/deflash/skin_region.h"

#include <algorithm>
#include <functional>

#include "common/image.h"
#include "cpudraw/effects/deflash/blobs.h"
#include "cpudraw/effects/deflash/skin_color_model.h"
#include "cpudraw/imaging/resample.h"
#include "cpudraw/imaging/views.h"

namespace zel::cpudraw::deflash {
namespace {

constexpr int32_t kLargestClosingRadius = 5;

// At the large working size: the face with room for its forehead.
Rect SamplingBox(const FaceEffectFace& face, Size large) {
    const Point margin = AxialMargin(face, 15);
    // Only a face heading down gets its extra room below; every other heading counts as up.
    const Heading heading = HeadingOf(face.roll) == Heading::kDown ? Heading::kDown : Heading::kUp;
    return FitEvenly(GrowTowards(face.box, heading, margin, {margin.x, 2 * margin.y}), large);
}

// Marks the skin about one face and gives its mean; ZEL_NO_CORRECTION when there is none.
Result<Yuv> SampleSkin(const FaceEffectContext& context, const ZelImage& smallImage, const FaceEffectFace& face,
                       Plane<uint8_t> mask) {
    // The model must be fitted before anything is marked, so a face that fails here leaves no
    // trace in the mask.
    ZEL_TRY_ASSIGN(const SkinColorModel model, SkinColorModel::Fit(smallImage, face.smallBox, context.large));
    const Rect box = SamplingBox(face, context.large);
    const Plane<uint8_t> area =
        mask.Crop(ClampInto(GridScale::Between(context.large, mask.size()).Apply(box), mask.size()));
    const Point origin = context.largeToFrame.Apply(box).origin();

    const YuvPixels pixels(context.frame);
    int64_t count = 0, sumY = 0, sumU = 0, sumV = 0;
    for (int32_t y = 0; y < area.height; ++y) {
        // The box was rounded on two grids, so its last samples may lie just outside the frame.
        const int32_t frameY = std::min(origin.y + kQuarter * y, context.frame.height - 1);
        for (int32_t x = 0; x < area.width; ++x) {
            const Yuv color = pixels.At(std::min(origin.x + kQuarter * x, context.frame.width - 1), frameY);
            if (!model.IsSkin(color)) continue;
            // Pixels are only ever set, so overlapping faces add up in the mask. Each face still
            // judges every pixel itself, and its mean does not depend on the others.
            area.At(x, y) = kSkin;
            sumY += color.y;
            sumU += color.u;
            sumV += color.v;
            ++count;
        }
    }
    if (count == 0) return ZEL_NO_CORRECTION;
    return Yuv{ClampToByte(sumY / count), ClampToByte(sumU / count), ClampToByte(sumV / count)};
}

// Combines each pixel with all those of the mask in the square of this radius about it.
template <typename Combine>
ZelStatus CombineSquares(Allocator& allocator, Plane<uint8_t> mask, int32_t radius, Combine combine) {
    // With OR this grows the mask, with AND it shrinks it. The square is done as a column pass and
    // a row pass, each reading one plane and writing the other; in place, a combined pixel would
    // feed into the next and spread past the radius. Neighbours beyond the edge are skipped, so
    // AND does not eat in from the border.
    ZEL_TRY_ASSIGN(const auto scratch, OwnedPlane<uint8_t>::Create(allocator, mask.size()));
    const Plane<uint8_t> columns = scratch.view();
    const auto combineInto = [&](uint8_t* row, const uint8_t* other, int32_t count) {
        for (int32_t x = 0; x < count; ++x) row[x] = combine(row[x], other[x]);
    };

    CopyPlane(mask, columns);
    for (int32_t y = 0; y < mask.height; ++y) {
        for (int32_t other = std::max(y - radius, 0); other <= std::min(y + radius, mask.height - 1); ++other) {
            combineInto(columns.Row(y), mask.Row(other), mask.width);
        }
    }
    CopyPlane(columns, mask);
    for (int32_t y = 0; y < mask.height; ++y) {
        // At a shift equal to the width no pixel is left to combine, so the count never turns
        // negative.
        for (int32_t shift = 1; shift <= std::min(radius, mask.width); ++shift) {
            combineInto(mask.Row(y), columns.Row(y) + shift, mask.width - shift);
            combineInto(mask.Row(y) + shift, columns.Row(y), mask.width - shift);
        }
    }
    return ZEL_OK;
}

// A face's box counts with its right and bottom edges.
bool MeetsAFace(const Blob& blob, std::span<const Rect> faceBoxes) {
    return std::ranges::any_of(faceBoxes, [&](const Rect& box) {
        return !Intersection(blob.bounds, {box.x, box.y, box.width + 1, box.height + 1}).empty();
    });
}

// `area` is a blob's bounds: a hole is what does not reach their edges.
ZelStatus FillHoles(Allocator& allocator, Plane<uint8_t> area) {
    ZEL_TRY_ASSIGN(const Blobs gaps, Blobs::Label(allocator, area, 0));
    // In a blob 10 wide a hole must lie within columns 1 to 8, and likewise for the rows. A gap
    // that touches the bounds is open to the outside and stays.
    for (Blob& gap : gaps) gap.isActive = area.bounds().GrownBy(-1, -1).Contains(gap.bounds);
    gaps.Draw(area, kSkin);
    return ZEL_OK;
}

}  // namespace

Result<OwnedPlane<uint8_t>> FindSkin(const FaceEffectContext& context, Faces& faces) {
    ZEL_TRY_ASSIGN(const OwnedImage smallImage, ResizeNearest(context.allocator, context.frame, context.small));
    ZEL_TRY_ASSIGN(auto mask,
                   OwnedPlane<uint8_t>::CreateZeroed(context.allocator, ReducedGrid(context.frame, kQuarter)));

    // The list is emptied and refilled with the faces that yield a mean, so `faces` and `boxes`
    // keep the same order and length.
    const Faces candidates = std::exchange(faces, {});
    StaticVector<Rect, kMaxFaces> boxes;
    int64_t widestFace = 0;
    for (const Face& face : candidates) {
        const Result<Yuv> mean = SampleSkin(context, smallImage.view(), *face.geometry, mask.view());
        // Any failure only drops this face; the others go on.
        if (!mean.ok()) continue;
        faces.push_back(face).skinMean = *mean;
        const Rect box = context.largeToFrame.Apply(face.geometry->box);
        boxes.push_back(
            {RoundShift(box.x, 2), RoundShift(box.y, 2), RoundShift(box.width, 2), RoundShift(box.height, 2)});
        widestFace = std::max<int64_t>(widestFace, face.geometry->smallBox.width);
    }
    if (faces.empty()) return ZEL_NO_CORRECTION;

    // A face 50 wide at the small size, in a frame of 2000 with a large width of 1000, gives 100 /
    // 40 = 2. The widest face decides for all.
    const auto radius =
        std::min<int64_t>(context.frame.width * widestFace / context.large.width / 40, kLargestClosingRadius);
    ZEL_TRY(TidySkinMask(context.allocator, mask.view(), static_cast<int32_t>(radius), boxes));
    return mask;
}

ZelStatus TidySkinMask(Allocator& allocator, Plane<uint8_t> mask, int32_t radius, std::span<const Rect> faceBoxes) {
    // Growing by the radius and shrinking again at the end closes gaps but restores outlines. With
    // radius 2, marks at 3 and 8 grow to 1 to 10 and shrink to 3 to 8, so the gap of four is
    // filled.
    ZEL_TRY(CombineSquares(allocator, mask, radius, std::bit_or<uint8_t>()));
    ZEL_TRY_ASSIGN(const Blobs blobs, Blobs::Label(allocator, mask, kSkin));

    // Where all are as small as specks, the faces themselves are that small and everything stays.
    const auto isSpeck = [&](const Blob& blob) { return blob.pixelCount <= mask.size().area() * 5 / 1000; };
    const bool dropsSpecks = !std::ranges::all_of(blobs, isSpeck);
    for (Blob& blob : blobs) blob.isActive = !(dropsSpecks && isSpeck(blob)) && MeetsAFace(blob, faceBoxes);
    // When every blob is a speck the mask is not redrawn, so even blobs that meet no face remain;
    // those just do not get their holes filled.
    if (dropsSpecks) {
        FillPlane(mask, 0);
        blobs.Draw(mask, kSkin);
    }
    for (const Blob& blob : blobs) {
        if (blob.isActive) ZEL_TRY(FillHoles(allocator, mask.Crop(blob.bounds)));
    }
    // Must come after the holes are filled, or the shrinking would widen them again.
    return CombineSquares(allocator, mask, radius, std::bit_and<uint8_t>());
}

}  // namespace zel::cpudraw::deflash
