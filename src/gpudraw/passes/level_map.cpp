#include "gpudraw/passes/level_map.h"

#include "common/fixed_point.h"
#include "gpudraw/activity.h"
#include "gpudraw/passes/blur.h"
#include "gpudraw/passes/level_tables.h"

namespace zel::gpudraw {
namespace {

constexpr int kStillBackgroundDivisor = 3;  // Of the smoothing level.
constexpr int kVideoBlurKernel = 5;
constexpr int kStillBlurKernel = 9;
constexpr int kBlurRounds = 2;

// A face of this width, in texels of the working size, gets the whole edge contrast; below it the share falls fast.
constexpr float kLargeFaceWidth = 52;
constexpr float kLeastContrastShare = 0.1f;

constexpr LandmarkRun kMouthPoints{kMouthLeft, 11};
constexpr int kFewestMouthPoints = 4;

struct Levels {
    float smoothing = 0;
    float toning = 0;
    float look = 0;  // Or, in video, the contrast share.
    float detail = 0;
};

// A level as far as the skin effects have faded in.
uint8_t Faded(const CorrectionParams& params, int level) {
    return ClampToByte(SaturatingCast(params.skinTone.toningWeight * level));
}

uint8_t DetailLevel(double details) {
    return ClampToByte(SaturatingCast(details * 255));
}

// The mean over the faces or, without any, the global level.
int BackgroundLevel(const CorrectionParams& params, uint8_t FaceEffectLevels::*level, uint8_t globalLevel) {
    if (params.faces.empty()) return globalLevel;
    int sum = 0;
    for (const FaceEffectLevels& face : LevelsOf(params)) sum += face.*level;
    return sum / static_cast<int>(params.faces.size());
}

// The blur of the map carries the background into the rims of the faces, so it must suit the smallest.
float BackgroundContrastShare(const PassContext& pass) {
    float share = 1;
    for (const CorrectionFace& face : pass.params.faces) share = std::min(share, ContrastShare(pass, face));
    return share;
}

Levels BackgroundLevels(const PassContext& pass) {
    const CorrectionParams& params = pass.params;
    const bool still = pass.mode.smoothsAsStill();
    uint8_t smoothing = Faded(params, BackgroundLevel(params, &FaceEffectLevels::sksm, params.sksm));
    if (still) smoothing /= kStillBackgroundDivisor;
    return {.smoothing = SmoothingWeight(smoothing),
            .toning = UnitOf(Faded(params, BackgroundLevel(params, &FaceEffectLevels::skto, params.skto))),
            .look = still ? 0 : BackgroundContrastShare(pass),
            .detail = DetailWeight(DetailLevel(params.imageDetails))};
}

Levels FaceLevels(const PassContext& pass, size_t index) {
    const CorrectionParams& params = pass.params;
    const FaceEffectLevels& face = params.levels[index];
    const bool still = pass.mode.smoothsAsStill();
    const uint8_t detail = DetailLevel(params.faceDetails);
    return {.smoothing = SmoothingWeight(Faded(params, face.sksm)),
            .toning = UnitOf(Faded(params, face.skto)),
            .look = still ? UnitOf(face.threeDlk) : ContrastShare(pass, params.faces[index]),
            .detail = still ? DetailWeight(detail) : SmoothingWeight(detail)};
}

// Empty when the mouth was not fitted.
Rect MouthBox(const CorrectionFace& face) {
    const std::span<const Point> points = kMouthPoints.In(face.points);
    if (std::ranges::count_if(points, IsPresent) < kFewestMouthPoints) return {};
    const Rect box = BoundingBox(points);
    return {box.x, box.y, box.width + 1, box.height + 1};
}

class LevelPainter {
public:
    explicit LevelPainter(const PassContext& pass)
        : mapSize_(pass.resources.levelMap.result.size()),
          toMap_(pass.frame.scratch().size, mapSize_),
          draw_(pass.programs[ProgramId::kFill], pass.resources.levelMap.result) {}

    void PaintBackground(const Levels& levels) { FillRect(Rect::Of(mapSize_), levels); }

    void PaintVideoFace(const CorrectionFace& face, const Levels& levels) { FillRect(toMap_(face.rect), levels); }

    // Smoothing reaches beyond the rectangle, to forehead and neck; the 3D look spares the mouth.
    void PaintStillFace(const CorrectionFace& face, const Levels& levels, const Levels& background) {
        const Rect box = toMap_(face.rect);
        const Rect mouth = toMap_(MouthBox(face));
        FillRect(box.GrownBy(box.height / 3, box.height / 3), {levels.smoothing, background.toning, 0, levels.detail});
        FillRect(box, levels);
        FillRect(mouth.GrownBy(mouth.width / 3, mouth.height / 3), {levels.smoothing, levels.toning, 0, levels.detail});
    }

    ZelStatus Finish() { return draw_.Finish(); }

private:
    void FillRect(const Rect& rect, const Levels& levels) {
        if (rect.empty()) return;
        draw_.Set(Uniform::kColor, Vec4{levels.smoothing, levels.toning, levels.look, levels.detail})
            .Submit({GL_TRIANGLE_FAN, PositionsOf(CoordsOf(rect, mapSize_))});
    }

    Size mapSize_;
    PixelScale toMap_;
    Draw draw_;
};

ZelStatus PaintLevels(const PassContext& pass) {
    const CorrectionParams& params = pass.params;
    const Levels background = BackgroundLevels(pass);
    LevelPainter painter(pass);
    painter.PaintBackground(background);
    for (size_t i = 0; i < params.faces.size(); ++i) {
        const Levels levels = FaceLevels(pass, i);
        if (pass.mode.smoothsAsStill()) {
            painter.PaintStillFace(params.faces[i], levels, background);
        } else {
            painter.PaintVideoFace(params.faces[i], levels);
        }
    }
    return painter.Finish();
}

}  // namespace

float ContrastShare(const PassContext& pass, const CorrectionFace& face) {
    const float size = static_cast<float>(face.rect.width >> pass.resources.downscaleLevel) / kLargeFaceWidth;
    return std::clamp(size * size * size, kLeastContrastShare, 1.0f);
}

ZelStatus DrawLevelMap(const PassContext& pass) {
    ZEL_TRY(PaintLevels(pass));
    const BlurTextures& map = pass.resources.levelMap;
    const int kernel = pass.mode.smoothsAsStill() ? kStillBlurKernel : kVideoBlurKernel;
    // A map left sharp, or softened only once, still holds this frame's levels: only their edges show more. So the
    // frame goes on after a failed blur, which the draw has logged.
    for (int round = 0; round < kBlurRounds; ++round) {
        if (SeparableBlur(pass.programs, kernel, map.result, map.temporary, map.result) != ZEL_OK) break;
    }
    return ZEL_OK;
}

}  // namespace zel::gpudraw
