// Decides where and how much to smooth: paints the levels into small maps, and finds the skin and its smooth base on a
// reduced copy of the frame.
#include "cpudraw/effects/guided_base.h"
#include "cpudraw/effects/level_map.h"
#include "cpudraw/effects/skin_mask.h"
#include "cpudraw/effects/smooth_skin.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/imaging/resample.h"
#include "cpudraw/imaging/views.h"
#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {
namespace {

constexpr int32_t kLongestWorkingSide = 640;
constexpr int kLargestWorkingShift = 4;

constexpr double kBackgroundDivisor = 3;
constexpr int32_t kMapBlurKernel = 9;
constexpr int kMapBlurPasses = 2;

// How much an eye's box grows to keep the 3D look away from it.
constexpr double kEyeGrowthAcross = 0.3999999999999999;
constexpr double kEyeGrowthDown = 0.8;

// All three maps share one size, half the scale of the reduced frame: how strongly to smooth, how
// much detail to keep, and how much of the 3D look to add.
struct LevelMaps {
    OwnedPlane<uint8_t> level, detail, look;
};

// Counts the halvings that bring the longer side down to 640: 4000 needs three and becomes 500.
// The count stops at four, so a side above 10240 stays longer than 640.
int WorkingShift(Size frame) {
    int shift = 0;
    while (shift < kLargestWorkingShift && frame.longerSide() > kLongestWorkingSide << shift) ++shift;
    return shift;
}

// The aligned size can differ a little from the plain shift, so scales are taken from the real
// sizes and not from the shift.
Size ReducedSize(const ZelImage& frame, int shift) {
    return AlignToChroma(Rect{0, 0, frame.width >> shift, frame.height >> shift}, frame.format).size();
}

// Rises steeply, and is all but full from half the range on. Higher levels go on to take the detail away.
uint8_t StrengthOf(uint8_t level) {
    // Level 64 gives about 175, 128 about 245 and 255 the full 255. Near a share of 0.71 the cubic
    // peaks at about 1.009, or 257, so the clamp is needed.
    const float share = level / 255.0f;
    return ClampToByte(SaturatingCast(share * (share * (1.9f * share - 4.7f) + 3.8f) * 255));
}

// The share kept is 0.82 at level 0, rises to 1 at a share of 0.3 and falls to 0.02 at level 255.
// With faceDetails at 1 that makes about 209, 255 and 5.
uint8_t DetailOf(uint8_t level, double faceDetails) {
    const float share = level / 255.0f;
    const float kept = share * (-2 * share + 1.2f) + 0.82f;
    return ClampToByte(SaturatingCast(static_cast<float>(faceDetails * kept) * 255));
}

// Half of the growth goes to each side, so the centre stays: an eye of 100 x 50 at (200, 100)
// becomes about 140 x 90 at (180, 80).
Rect EyeSurroundings(const Rect& eye) {
    return {RoundToPixel(eye.x - eye.width * kEyeGrowthAcross * 0.5),
            RoundToPixel(eye.y - eye.height * kEyeGrowthDown * 0.5),
            RoundToPixel(eye.width * kEyeGrowthAcross + eye.width),
            RoundToPixel(eye.height * kEyeGrowthDown + eye.height)};
}

// Fills the maps from edge to edge, so it has to run before the faces, which overwrite only their
// own rectangles.
void PaintBackground(const CorrectionParams& params, const LevelMaps& maps) {
    const int32_t level = BackgroundLevel(params, &FaceEffectLevels::sksm, params.sksm);
    FillPlane(maps.level.view(), StrengthOf(FadedLevel(params, level, kBackgroundDivisor)));
    FillPlane(maps.detail.view(), ClampToByte(SaturatingCast(static_cast<float>(params.imageDetails) * 255)));
    FillPlane(maps.look.view(), 0);
}

// Where two faces overlap, the later one wins, as values are replaced and not mixed.
void PaintFace(const CorrectionParams& params, size_t index, const MapScale& scale, const LevelMaps& maps) {
    const Size size = maps.level.size();
    const auto paint = [&](const OwnedPlane<uint8_t>& map, const Rect& rect, uint8_t value) {
        FillPlane(map.view().Crop(ClampInto(rect, size)), value);
    };
    const Rect face = ClampInto(scale.Apply(params.faces[index].rect), size);
    // A face 60 high grows by 20 on every side. The growth may leave the map; `paint` clamps it.
    const Rect head = face.GrownBy(face.height / 3, face.height / 3);
    const uint8_t level = FadedLevel(params, params.levels[index].sksm);

    paint(maps.level, head, StrengthOf(level));
    paint(maps.detail, head, DetailOf(level, params.faceDetails));
    paint(maps.look, face, params.levels[index].threeDlk);
    // Must follow the painting of the face, which would otherwise cover the eyes with the look
    // again.
    for (const Rect& eye : params.faces[index].eyes) paint(maps.look, EyeSurroundings(scale.Apply(eye)), 0);
}

Result<LevelMaps> PaintLevelMaps(const StageContext& context, Size size) {
    LevelMaps maps;
    const auto eachMap = {&maps.level, &maps.detail, &maps.look};
    for (OwnedPlane<uint8_t>* map : eachMap) {
        ZEL_TRY_ASSIGN(*map, OwnedPlane<uint8_t>::Create(context.allocator, size));
    }

    const MapScale scale{static_cast<float>(size.width) / static_cast<float>(context.frame.width),
                         static_cast<float>(size.height) / static_cast<float>(context.frame.height)};
    PaintBackground(context.params, maps);
    for (size_t i = 0; i < context.params.faces.size(); ++i) PaintFace(context.params, i, scale, maps);

    // Softens the hard edges of the rectangles, so that the effect fades from face to background.
    // It waits until all faces are painted.
    for (const OwnedPlane<uint8_t>* map : eachMap) {
        for (int pass = 0; pass < kMapBlurPasses; ++pass) {
            ZEL_TRY(BoxBlurIfLargeEnough(context.allocator, map->view(), kMapBlurKernel));
        }
    }
    return maps;
}

}  // namespace

ZelStatus RunSkinSmoothing(const StageContext& context) {
    Allocator& allocator = context.allocator;
    const ZelImage& frame = context.frame;
    const SmoothingToningTuning& tuning = context.tuning.smoothingToning;
    const int shift = WorkingShift(SizeOf(frame));

    // One more halving than the reduced frame: at a shift of 3, a frame 4000 wide has a copy about
    // 500 wide and maps about 250 wide.
    ZEL_TRY_ASSIGN(const LevelMaps maps, PaintLevelMaps(context, ReducedSize(frame, shift + 1)));
    ZEL_TRY_ASSIGN(const OwnedImage reduced, OwnedImage::Create(allocator, frame.format, ReducedSize(frame, shift)));
    ZEL_TRY(ResizeBilinear(frame, reduced.view()));
    ZEL_TRY_ASSIGN(const auto skinMask, CreateSkinMask(allocator, reduced.view(), context.params.skinTone));
    ZEL_TRY_ASSIGN(const auto baseLuma, CreateBaseLuma(allocator, ChannelsOf(reduced.view()).y, tuning));
    // The first step that writes to the frame. Those above fill their own buffers, so a failed
    // allocation there leaves the picture as it was.
    return SmoothSkinMultiThreaded(
        tuning, allocator, frame,
        {maps.level.view(), maps.detail.view(), maps.look.view(), skinMask.view(), baseLuma.view()});
}

}  // namespace zel::cpudraw
