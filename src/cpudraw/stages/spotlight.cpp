/*
 * Shades each face with a light template chosen by its category and its spotligd level. The
 * decoded plane lives outside the per-face callback, so faces in a row with the same template
 * number decode it once. The nose-only tuning switches both the template set and the softness.
 */
#include "cpudraw/effects/spotlight/spotlight.h"

#include <utility>

#include "cpudraw/effects/landmark_meshes.h"
#include "cpudraw/effects/spotlight/light_template.h"
#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {
namespace {

constexpr double kFaceSoftness = 0.05;
constexpr double kNoseSoftness = 0.015;

const LightTemplateSet& TemplatesFor(const CorrectionFace& face, bool noseOnly) {
    if (noseOnly) return kNoseTemplates;
    return face.category == ZEL_CATEGORY_BABY_FEMALE ? kRoundFaceTemplates : kOvalFaceTemplates;
}

}  // namespace

ZelStatus RunSpotlight(const StageContext& context) {
    const bool noseOnly = context.tuning.spotlight.Spotlight_Nose_Only != 0;
    OwnedPlane<uint8_t> light;  // Faces mostly share a template, so the last one is kept.
    int decodedNumber = -1;
    return CorrectEachFace(context.params, [&](const CorrectionFace& face, const FaceEffectLevels& levels) {
        const LightTemplateSet& templates = TemplatesFor(face, noseOnly);
        // Directions count from 1, so 1 gives index 0, while 0 wraps to a huge value and fails the
        // range test below.
        const size_t direction = levels.spotligd - 1u;
        if (levels.spotligs == 0 || direction >= templates.size()) return ZEL_NO_CORRECTION;
        if (!HasEnoughLandmarks(face.points)) return ZEL_NO_CORRECTION;

        // The exchange stores the new number and yields the old one, so decoding happens only on a
        // change.
        if (std::exchange(decodedNumber, templates[direction]) != templates[direction]) {
            ZEL_TRY_ASSIGN(light, DecodeLightTemplate(context.allocator, templates, direction));
        }
        return ApplySpotlight(context.allocator, context.frame, face.points,
                              {light.view(), noseOnly ? kNoseSoftness : kFaceSoftness, levels.spotligs});
    });
}

}  // namespace zel::cpudraw
