/*
 * Corrects light and colour of the whole frame in one draw, from a light curve and a table of
 * three colour gains per entry. The curves reach the shader either as textures or as uniform
 * arrays. usesCurveTextures() decides which, and the upload, the program and the bindings must all
 * follow the same answer.
 */
#include "gl/errors.h"
#include "gpudraw/activity.h"
#include "gpudraw/passes/passes.h"

namespace zel::gpudraw {
namespace {

// At full strength the colour moves half of the way to the corrected one.
constexpr float kColorShareOfLevel = 1.0f / 512;

// Uploads the table's own bytes as a plane one row high. Table must therefore hold its values
// inline; a type that only points to them would upload the pointer.
template <typename Table>
ZelStatus UploadCurve(const OwnedTexture& texture, const Table& table, const char* label) {
    UploadPlane(texture, Plane<const uint8_t>::Packed(reinterpret_cast<const uint8_t*>(&table), {sizeof table, 1}));
    // GL keeps its errors until asked, so those of the upload are collected here, under its own
    // label.
    return gl::GlErrorToStatus(gl::LogErrors(label));
}

ZelStatus LoadCurveTextures(const CorrectionParams& params, const CurveStorage& curves) {
    ZEL_TRY(UploadCurve(curves.lightTexture, params.faceLightCurve, "loadSmartLightLUT"));
    return UploadCurve(curves.colorTexture, params.colorCurves, "loadSmartColorLUT");
}

void FillCurveArrays(const CorrectionParams& params, CurveStorage& curves) {
    // The array may be longer than the curve but not shorter, since transform does not check its
    // end. The entries left over repeat the curve's last value, so reading past the curve gives
    // its end and not leftovers of an earlier call.
    const auto rest = std::ranges::transform(params.faceLightCurve, curves.lightArray.begin(), UnitOf).out;
    std::fill(rest, curves.lightArray.end(), UnitOf(params.faceLightCurve.back()));
    std::ranges::transform(params.colorCurves, curves.colorArray.begin(), [](const auto& gains) {
        return Vec3{UnitOf(gains[0]), UnitOf(gains[1]), UnitOf(gains[2])};
    });
}

ProgramId CurveProgram(const PassContext& pass) {
    if (pass.programs.usesCurveTextures()) {
        return pass.mode.takesTextures() ? ProgramId::kCurveTexturesTexture : ProgramId::kCurveTextures;
    }
    return pass.mode.takesTextures() ? ProgramId::kCurveArraysTexture : ProgramId::kCurveArrays;
}

}  // namespace

ZelStatus ApplySmartLightAndColor(PassContext& pass) {
    const CorrectionParams& params = pass.params;
    if (!HasCurves(params)) return ZEL_OK;
    // May swap the chain's textures, so current() and scratch() are read only after it.
    ZEL_TRY(ImportFrame(pass));

    CurveStorage& curves = pass.resources.curves;
    // Uploaded before the draw is set up, so that binding these textures for the upload cannot
    // displace the draw's own.
    if (pass.programs.usesCurveTextures()) ZEL_TRY(LoadCurveTextures(params, curves));

    Draw draw(pass.programs[CurveProgram(pass)], pass.frame.scratch());
    // The two strengths are scaled differently: a colour strength of 255 becomes 255/512, just
    // under a half, while the light strength goes through UnitOf.
    draw.Clear()
        .Bind(Uniform::kSource, pass.frame.current(), "glBindTexture1")
        .Set(Uniform::kLightStrength, UnitOf(params.lightStrength))
        .Set(Uniform::kColorStrength, params.colorStrength * kColorShareOfLevel);
    if (pass.programs.usesCurveTextures()) {
        draw.Bind(Uniform::kLightCurve, curves.lightTexture, "glBindTexture2")
            .Bind(Uniform::kColorCurves, curves.colorTexture, "glBindTexture3");
    } else {
        // The arrays are filled right before they are handed over, since they live in the
        // resources and still hold the curves of an earlier frame.
        FillCurveArrays(params, curves);
        draw.SetArray(Uniform::kLightCurve, curves.lightArray).SetArray(Uniform::kColorCurves, curves.colorArray);
    }
    ZEL_TRY(draw.Fill());
    // Reached only after a successful draw; until then the chain still names the uncorrected
    // texture as current.
    pass.frame.Advance();
    return ZEL_OK;
}

}  // namespace zel::gpudraw
