/*
 * Tones down shine by blending the frame, in place, towards a blurred and remapped copy of itself.
 * PlanRepairs turns the shining faces into boxes that no longer touch, and RepairFaces runs a
 * BoxRepair on each. That object narrows its box to where the strengths are not zero, then for
 * luma, U and V in turn describes the blocks, builds a half-resolution target and hands both to
 * the blend functions. Box sizes pass through three grids on the way: the large working size, the
 * frame and the half grid.
 */
#include "cpudraw/effects/deflash/repair.h"

#include <algorithm>

#include "common/image.h"
#include "cpudraw/effects/deflash/curves.h"
#include "cpudraw/effects/deflash/repair_blend.h"
#include "cpudraw/effects/deflash/strength_map.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/imaging/views.h"

namespace zel::cpudraw::deflash {
namespace {

constexpr int32_t kSmallestKernel = 3;
constexpr int32_t kDetailKernel = 7;
// Recognised by its address in BuildTarget, which then skips the mapping; a copy of it would give
// the same values but lose that shortcut.
constexpr Curve kIdentity = IdentityCurve();

// A head with its surroundings, at the large working size. Boxes that touch become one, so nothing is repaired twice.
struct RepairBox {
    Rect box;
    const Face* face = nullptr;  // The one whose skin it is repaired with.
};

using RepairBoxes = StaticVector<RepairBox, kMaxFaces>;

// The larger of a pair takes in the other.
bool MergeOnePair(RepairBoxes& boxes) {
    // Erasing moves the later boxes, so the pointers are stale after one merge. It therefore
    // returns at once, and the caller starts over until no pair touches, since a grown box may now
    // touch a third.
    for (RepairBox* first = boxes.begin(); first != boxes.end(); ++first) {
        for (RepairBox* second = first + 1; second != boxes.end(); ++second) {
            if (!Touch(first->box, second->box)) continue;
            const bool firstIsLarger = first->box.area() > second->box.area();
            (firstIsLarger ? first : second)->box = Union(first->box, second->box);
            const Face* absorbed = (firstIsLarger ? second : first)->face;
            // Each box starts with a face of its own, so the face identifies exactly the one box
            // to remove.
            boxes.erase_if([&](const RepairBox& box) { return box.face == absorbed; });
            return true;
        }
    }
    return false;
}

// The boxes point into `faces`, which must stay alive and unmoved while they are in use.
RepairBoxes PlanRepairs(const Faces& faces, Size large) {
    RepairBoxes boxes;
    for (const Face& face : faces) {
        const int32_t margin = face.geometry->box.width / 4;
        if (face.shines) boxes.push_back({FitEvenly(face.head.GrownBy(margin, margin), large), &face});
    }
    while (MergeOnePair(boxes)) continue;
    return boxes;
}

// The darker the face, the more its shine stands out and the harder it is toned down.
const Curve& LumaCurve(uint8_t brightestSkin) {
    // At 200 the mild curve applies; at 230 the identity does, so such a face is only blurred.
    return brightestSkin <= 184 ? kStrongLumaCurve : brightestSkin <= 224 ? kMildLumaCurve : kIdentity;
}

// The limits differ from those for luma: at 222 the luma still gets its mild curve, but the chroma
// none.
const Curve& ChromaCurve(uint8_t brightestSkin) {
    return brightestSkin <= 199 ? kStrongChromaCurve : brightestSkin <= 219 ? kMildChromaCurve : kIdentity;
}

// Repairs one box of the frame. The members are initialised in the order of their declaration, and
// each box is computed from the one before it, so that order must stay: frame box, half box,
// strength box. It keeps references to the frame, the allocator and the face and must not outlive
// them.
class BoxRepair {
public:
    BoxRepair(const FaceEffectContext& context, const RepairBox& repair, Plane<const uint8_t> strengths)
        : allocator_(context.allocator),
          frame_(context.frame),
          face_(*repair.face),
          strengths_(strengths),
          radius_(strengths.width * face_.repairRadius / context.large.width),
          box_(Intersection(context.largeToFrame.Apply(repair.box), Rect::Of(SizeOf(frame_)))),
          halfBox_{box_.x / 2, box_.y / 2, box_.width / 2, box_.height / 2},
          strengthBox_(NonZeroBounds(strengths, halfBox_)) {}

    // U is blurred but not mapped; only V goes through the chroma curve. A box without any
    // strength costs nothing further.
    ZelStatus Run(uint32_t sharpening) const {
        if (strengthBox_.empty()) return ZEL_OK;
        ZEL_TRY(RepairLuma(sharpening));
        const YuvChannels channels = ChannelsOf(frame_);
        ZEL_TRY(RepairChroma(YuvComponent::kU, channels.u, kIdentity, face_.skinMean.u));
        return RepairChroma(YuvComponent::kV, channels.v, ChromaCurve(face_.brightestSkin), face_.skinMean.v);
    }

private:
    // The strength box in blocks of 2 x 2 samples of a component that is subsampled by these shifts.
    BlendBlocks Blocks(int shiftX, int shiftY) const {
        const Point offset = strengthBox_.origin() - halfBox_.origin();
        // Reaches down to the end of the strengths rather than of the box, because the lower
        // samples of the last blocks are averaged with the row beneath.
        const Plane<const uint8_t> below =
            strengths_.Crop(Rect::FromEdges(strengthBox_.x, strengthBox_.y, strengthBox_.right(), strengths_.height));
        // With both shifts at 1, a strength box of 40 x 30 becomes 20 x 15 blocks, reading every
        // second strength and every second row. Each block then covers 2 x 2 chroma samples.
        return {.strengths = {below.data, below.width >> shiftX, DivideUp(below.height, 1 << shiftY),
                              below.stride << shiftY, 1 << shiftX},
                .inTarget = {offset.x >> shiftX, offset.y >> shiftY, strengthBox_.width >> shiftX,
                             strengthBox_.height >> shiftY},
                .origin = {2 * strengthBox_.x >> shiftX, 2 * strengthBox_.y >> shiftY}};
    }

    // One component of the box at half its resolution; blurred and mapped only where the blocks will read it.
    Result<OwnedPlane<uint8_t>> BuildTarget(YuvComponent component, Size size, const BlendBlocks& blocks,
                                            int32_t kernel, const Curve& curve) const {
        ZEL_TRY_ASSIGN(auto target, OwnedPlane<uint8_t>::Create(allocator_, size));
        ZEL_TRY(SubImageView(frame_, component, box_, target.view()));
        // One row more above and below, since the blend also reads the row under the last block.
        // Outside this area the target stays unblurred and unmapped.
        const Rect read = Intersection(blocks.inTarget.GrownBy(0, 1), Rect::Of(size));
        ZEL_TRY(BlurGrayRoi(allocator_, target.view(), read, std::max(kernel, kSmallestKernel)));
        const Plane<uint8_t> area = target.view().Crop(read);
        for (int32_t y = 0; y < area.height && &curve != &kIdentity; ++y) {
            for (uint8_t& value : area.RowSpan(y)) value = curve[value];
        }
        return target;
    }

    ZelStatus RepairLuma(uint32_t sharpening) const {
        BlendBlocks blocks = Blocks(0, 0);
        blocks.inTarget.height = std::max(blocks.inTarget.height - 1, 1);
        ZEL_TRY_ASSIGN(const auto target,
                       BuildTarget(YuvComponent::kY, halfBox_.size(), blocks, radius_, LumaCurve(face_.brightestSkin)));
        if (!IsSemiPlanar(frame_.format)) return BlendLuma(allocator_, blocks, target.view(), ChannelsOf(frame_).y);

        // What a slight blur takes from the luma is the detail to give back.
        const Plane<uint8_t> luma = LumaPlane(frame_);
        const Rect blended = Rect::At(blocks.origin, {2 * blocks.inTarget.width, 2 * blocks.inTarget.height});
        // The margin of 3 lets the blur see real neighbours at the edges of the blended part; at
        // the frame's border it is cut off.
        const Rect copied = Intersection(blended.GrownBy(kDetailKernel / 2, kDetailKernel / 2), luma.bounds());
        ZEL_TRY_ASSIGN(const auto soft, OwnedPlane<uint8_t>::Create(allocator_, copied.size()));
        // The blur needs a copy, as the blend overwrites the luma while it still reads the soft
        // version.
        CopyPlane(luma.Crop(copied), soft.view());
        // If the blended part starts at 10 and the copy at 7, it lies at 3 within the copy; at the
        // frame's edge both start at 0.
        const Rect inCopy = Rect::At(blended.origin() - copied.origin(), blended.size());
        ZEL_TRY(BlurGrayRoi(allocator_, soft.view(), inCopy, kDetailKernel));
        return BlendLumaSharpened(allocator_, blocks, target.view(), soft.view().Crop(inCopy), sharpening, luma);
    }

    ZelStatus RepairChroma(YuvComponent component, Channel<uint8_t> chroma, const Curve& curve, uint8_t mean) const {
        const int shiftX = ChromaShiftX(frame_.format);
        const int shiftY = ChromaShiftY(frame_.format);
        const BlendBlocks blocks = Blocks(shiftX, shiftY);
        // A strength box one pixel wide or high can shrink to nothing on a subsampled component,
        // and the blend needs at least one block.
        if (blocks.inTarget.empty()) return ZEL_OK;
        const Size size{halfBox_.width >> shiftX, halfBox_.height >> shiftY};
        ZEL_TRY_ASSIGN(const auto target, BuildTarget(component, size, blocks, radius_ / 2, curve));
        return BlendChroma(allocator_, blocks, target.view(), mean, chroma);
    }

    Allocator& allocator_;
    const ZelImage& frame_;
    const Face& face_;
    Plane<const uint8_t> strengths_;
    int32_t radius_;  // On the half grid, as are the last two boxes.
    Rect box_;        // In the frame.
    Rect halfBox_;
    Rect strengthBox_;
};

}  // namespace

ZelStatus RepairFaces(const FaceEffectContext& context, const Faces& faces, Plane<const uint8_t> strengths,
                      uint32_t sharpening) {
    // The boxes are repaired one after the other in the frame itself; a failure ends the loop and
    // leaves the earlier ones repaired.
    for (const RepairBox& box : PlanRepairs(faces, context.large)) {
        ZEL_TRY(BoxRepair(context, box, strengths).Run(sharpening));
    }
    return ZEL_OK;
}

}  // namespace zel::cpudraw::deflash
