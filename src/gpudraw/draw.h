// One program drawing into one target:
//
//     return Draw(programs[ProgramId::kTint], target).Bind(Uniform::kSource, frame).Set(Uniform::kGains, gains).Fill();
#pragma once

#include <span>

#include "common/status.h"
#include "gpudraw/geometry.h"
#include "gpudraw/matrix.h"
#include "gpudraw/shader_manager.h"
#include "gpudraw/texture.h"

namespace zel::gpudraw {

// A GL error is logged and stops nothing; the first one becomes the status at the end.
class Draw {
public:
    // Makes the program current and the target the viewport.
    Draw(const ZelDrawProgram& program, const ZelDrawTexture& target, const Matrix& view = kIdentityMatrix);

    // A failure is also logged as one of `step`, unless that is null.
    Draw& PartOf(const char* step);

    // To opaque black. It also spares a tiling GPU from loading what the target held.
    Draw& Clear();

    // Gives the sampler the next texture unit. `label` names the step in the log.
    Draw& Bind(Uniform sampler, const ZelDrawTexture& texture, const char* label = "glBindTexture");

    Draw& Set(Uniform uniform, int value);
    Draw& Set(Uniform uniform, float value);
    Draw& Set(Uniform uniform, Size value);
    Draw& Set(Uniform uniform, Vec2 value);
    Draw& Set(Uniform uniform, const Vec3& value);
    Draw& Set(Uniform uniform, const Vec4& value);
    Draw& SetArray(Uniform uniform, std::span<const float> values);
    Draw& SetArray(Uniform uniform, std::span<const Vec3> values);
    Draw& SetMatrix(Uniform uniform, const std::array<Vec3, 3>& columns);

    // Draws with the inputs as they are now; more may follow.
    Draw& Submit(const Geometry& geometry);
    ZelStatus Finish();

    // Submits a quad over the whole target, in bands if the program is tiled, and finishes.
    ZelStatus Fill();

private:
    GLint Location(Uniform uniform) const { return program_.uniforms[static_cast<int>(uniform)]; }
    void FeedAttribute(GLint location, std::span<const Vec2> vertices);
    void SubmitBand(float bottom, float top);
    void RecordErrors(const char* label);

    const ZelDrawProgram& program_;
    bool ready_ = false;  // The program exists and the target is complete.
    GLenum firstError_ = GL_NO_ERROR;
    int nextUnit_ = 0;
    const char* step_ = nullptr;
};

// Draws `source` through the geometry on a cleared target.
ZelStatus DrawWithFrameGeometry(const ZelDrawProgram& program, const Geometry& geometry, const ZelDrawTexture& source,
                                const ZelDrawTexture& target, const Matrix& view = kIdentityMatrix);

}  // namespace zel::gpudraw
