/*
 * Finds the skin pixels that outshine the rest of a face and notes on the face how to repair them.
 * MarkHighlights blurs the frame's luma on the quarter grid, then takes the faces with eyes in
 * turn: MeasureSkin gets the brightest blurred skin inside the head, and MarkAbove holds the
 * unblurred luma against it. All faces mark the same half-grid plane, which starts at zero, so
 * marks are only added.
 */
#include "cpudraw/effects/deflash/highlights.h"

#include <algorithm>

#include "common/image.h"
#include "common/resize_image.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/imaging/views.h"

namespace zel::cpudraw::deflash {
namespace {

constexpr uint8_t kAlwaysShine = 220;  // Skin above this luma shines, however bright the face.

// On the quarter grid, blurred in proportion to the smallest face.
Result<OwnedPlane<uint8_t>> SmoothLuma(const FaceEffectContext& context, const Faces& faces) {
    // Faces without eyes have no say in the blur, as MarkHighlights passes over them too. A
    // smallest face of 240 pixels gives a blur of 10.
    int32_t smallestFace = SizeOf(context.frame).longerSide();
    for (const Face& face : faces) {
        if (!face.hasEyes()) continue;
        smallestFace = std::min(smallestFace, context.largeToFrame.Apply(face.geometry->box).size().shorterSide());
    }
    ZEL_TRY_ASSIGN(auto smooth, OwnedPlane<uint8_t>::Create(context.allocator, ReducedGrid(context.frame, kQuarter)));
    ResizeRows(ChannelsOf(context.frame).y, Channel<uint8_t>::Of(smooth.view()), {kQuarter << 16, kQuarter << 16});
    ZEL_TRY(BlurGrayInPlace(context.allocator, smooth.view(), smallestFace / 24));
    return smooth;
}

// From the frame to a reduced grid, rounding up.
Rect Reduce(const Rect& box, int32_t reduction, Size grid) {
    // Position and size are rounded up separately, so the box may end past the grid; the
    // intersection keeps the crops inside it. With a reduction of 4, x = 5 and width 10 become 2
    // and 3.
    return Intersection({DivideUp(box.x, reduction), DivideUp(box.y, reduction), DivideUp(box.width, reduction),
                         DivideUp(box.height, reduction)},
                        Rect::Of(grid));
}

struct SkinLight {
    int64_t pixelCount = 0;
    uint8_t brightest = 0;
};

SkinLight MeasureSkin(Plane<const uint8_t> skin, Plane<const uint8_t> smoothLuma) {
    SkinLight light;
    for (int32_t y = 0; y < skin.height; ++y) {
        const uint8_t* isSkin = skin.Row(y);
        const uint8_t* luma = smoothLuma.Row(y);
        for (int32_t x = 0; x < skin.width; ++x) {
            light.pixelCount += isSkin[x] & 1;
            // A skin value is 255 or 0, so the AND yields the luma on skin and 0 elsewhere. A head
            // without skin keeps 0.
            light.brightest = std::max<uint8_t>(light.brightest, isSkin[x] & luma[x]);
        }
    }
    return light;
}

// The three views begin at the same place in the frame. Returns how many pixels it marked.
int64_t MarkAbove(uint8_t threshold, Channel<const uint8_t> luma, Plane<const uint8_t> skin,
                  Plane<uint8_t> highlights) {
    // The crops are rounded differently, so the one that ends first sets the limit. A luma crop 5
    // wide allows 3 columns, which read samples 0, 2 and 4.
    const int32_t width = std::min({highlights.width, 2 * skin.width, DivideUp(luma.width, kHalf)});
    const int32_t height = std::min({highlights.height, 2 * skin.height, DivideUp(luma.height, kHalf)});
    int64_t count = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (luma.At(kHalf * x, kHalf * y) <= threshold || !skin.At(x / 2, y / 2)) continue;
            highlights.At(x, y) = 255;
            ++count;
        }
    }
    return count;
}

}  // namespace

Result<OwnedPlane<uint8_t>> MarkHighlights(const FaceEffectContext& context, Plane<const uint8_t> skin, Faces& faces) {
    ZEL_TRY_ASSIGN(const OwnedPlane<uint8_t> smoothLuma, SmoothLuma(context, faces));
    ZEL_TRY_ASSIGN(auto highlights,
                   OwnedPlane<uint8_t>::CreateZeroed(context.allocator, ReducedGrid(context.frame, kHalf)));
    const Channel<const uint8_t> luma = ChannelsOf(context.frame).y;

    for (Face& face : faces) {
        if (!face.hasEyes()) continue;
        const Rect head = Intersection(context.largeToFrame.Apply(face.head), luma.bounds());
        const Rect quarterBox = Reduce(head, kQuarter, skin.size());
        const SkinLight light = MeasureSkin(skin.Crop(quarterBox), smoothLuma.view().Crop(quarterBox));
        // A face whose brightest patch is 180 is marked above 180, one whose patch reaches 240
        // already above 220.
        const int64_t count = MarkAbove(std::min(light.brightest, kAlwaysShine), luma.Crop(head), skin.Crop(quarterBox),
                                        highlights.view().Crop(Reduce(head, kHalf, highlights.size())));

        // Much shine is repaired from a wider surrounding.
        const bool shinesMuch = 100 * count > 2 * light.pixelCount;
        face.shines = count > 0;
        face.brightestSkin = light.brightest;
        // The count is on the half grid and the skin on the quarter grid, where a pixel covers
        // four, so the limit of 2 percent is half a percent of the skin's area. A box 640 long
        // gets a radius of 40 or 20.
        face.repairRadius = ClampToByte(face.geometry->box.size().longerSide() / (shinesMuch ? 16 : 32));
    }
    return highlights;
}

}  // namespace zel::cpudraw::deflash
