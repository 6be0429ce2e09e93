/*
 * Draws one textured quad for each pass of the library. The functions at the end each build a
 * QuadDraw, which makes the program current and binds the target, then add texture coordinates,
 * textures and uniforms, and finish with Draw. The constructor has to come first because glUniform
 * calls act on the current program. Errors are collected on the way in the QuadDraw, so that Draw
 * can return the first one as the status of the whole pass.
 */
#include "colorfilters/draws.h"

#include "common/log.h"
#include "common/static_vector.h"
#include "common/tuning.h"
#include "gl/errors.h"

namespace zel::colorfilters {
namespace {

// The corners are in clip coordinates already, so the matrix has nothing to change.
constexpr GLfloat kIdentity[] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Counterclockwise, in the order of a triangle fan. Entry by entry they pair with kTextureCorners:
// (-1, -1) takes (0, 0) and (1, 1) takes (1, 1), which puts row 0 of the source on row 0 of the
// target. Change both arrays together.
constexpr GLfloat kCorners[] = {-1, -1, 1, -1, 1, 1, -1, 1};
constexpr GLfloat kTextureCorners[] = {0, 0, 1, 0, 1, 1, 0, 1};

// One quad, set up step by step. A GL error is logged with its step and does not stop the draw; the first is its
// result.
class QuadDraw {
public:
    QuadDraw(const CfProgramSet& set, ProgramId id, const CfTexture& target) : programs_(set.programs), id_(id) {
        glUseProgram(programs_[id]);
        // Name 0 means the default framebuffer, which takes no texture attachment; other targets
        // are attached to the set's own framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, target.name() == 0 ? 0 : set.framebuffer.name());
        if (target.name() != 0) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.name(), 0);
        }
        Check("glFramebufferTexture2D");
        // The viewport is the whole target, so a source of another size is stretched to it.
        glViewport(0, 0, target.size().width, target.size().height);
        glUniformMatrix4fv(Uniform("u_MVPMatrix"), 1, GL_FALSE, kIdentity);
        glFrontFace(GL_CCW);
        // With no buffer bound, glVertexAttribPointer reads its last argument as an address in
        // client memory; with one bound it would be an offset into that buffer.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        SetAttribute("a_Position", kCorners, "glEnableVertexAttribArray aPositionHandle");
    }

    GLint Uniform(const char* name) {
        const GLint location = programs_.UniformLocation(id_, name);
        Check("glGetUniformLocation");
        return location;
    }

    void SetSize(Size size) {
        glUniform1f(Uniform("TEXTURE_WIDTH"), static_cast<GLfloat>(size.width));
        glUniform1f(Uniform("TEXTURE_HEIGHT"), static_cast<GLfloat>(size.height));
    }

    void SetTextureCoordinates(const char* name, const char* step = "glEnableVertexAttribArray aTexCoordHandle") {
        SetAttribute(name, kTextureCorners, step);
    }

    // Takes the next texture unit.
    void BindTexture(const char* sampler, GLuint name, const char* step = "glBindTexture",
                     GLenum target = GL_TEXTURE_2D) {
        glActiveTexture(GL_TEXTURE0 + nextUnit_);
        glBindTexture(target, name);
        Check(step);
        // The sampler gets the unit that was just bound, then the counter moves on: the three
        // calls in CfDrawLut take units 0, 1 and 2.
        glUniform1i(Uniform(sampler), nextUnit_++);
    }

    ZelStatus Draw() {
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        Check("glDrawArrays");
        // Enabled arrays are context state and would otherwise stay on for the next program, whose
        // attributes may have other locations.
        for (const GLuint attribute : attributes_) glDisableVertexAttribArray(attribute);
        glActiveTexture(GL_TEXTURE0);
        return gl::GlErrorToStatus(firstError_);
    }

private:
    void SetAttribute(const char* name, const GLfloat* corners, const char* step) {
        const GLint location = programs_.AttribLocation(id_, name);
        Check("glGetAttribLocation");
        glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, 0, corners);
        glEnableVertexAttribArray(location);
        Check(step);
        // A name that the program lacks has location -1. Enabling that is a GL error, which Check
        // has recorded, and there is nothing to disable later.
        if (location >= 0) attributes_.push_back(location);
    }

    // Takes whatever errors are pending, so one left by earlier code would be charged to this
    // step. Filter::Apply therefore drains old errors before it starts.
    void Check(const char* step) {
        gl::DrainErrors([&](GLenum error) {
            ZEL_LOGE("shader: %d, operation: %s, error code: %d", id_, step, static_cast<int>(error));
            if (firstError_ == GL_NO_ERROR) firstError_ = error;
        });
    }

    const gl::ProgramSet& programs_;
    const ProgramId id_;
    // Room for the position and two sets of texture coordinates, which is what CfDrawLut uses.
    StaticVector<GLuint, 3> attributes_;
    GLint nextUnit_ = 0;
    GLenum firstError_ = GL_NO_ERROR;
};

}  // namespace

ZelStatus CfDrawConversion(const CfProgramSet& set, ProgramId program, const CfTexture& source,
                           const CfTexture& target) {
    QuadDraw draw(set, program, target);
    draw.SetTextureCoordinates("a_TexCoord");
    draw.BindTexture("u_Texture", source.name());
    // For a packed source this is the size in texels, not pixels: a YUYV picture 640 wide arrives
    // as 320 texels.
    if (program != kBlit) draw.SetSize(source.size());
    return draw.Draw();
}

ZelStatus CfDrawSemiPlanarToRgb(const CfProgramSet& set, ProgramId program, const CfTexture& luma,
                                const CfTexture& chroma, const CfTexture& target) {
    QuadDraw draw(set, program, target);
    draw.SetTextureCoordinates("a_TexCoord");
    draw.BindTexture("u_Texture1", luma.name());
    draw.BindTexture("u_Texture2", chroma.name());
    // The two planes differ in size, so the picture's own size is passed, which is that of the
    // target.
    draw.SetSize(target.size());
    glUniform4i(draw.Uniform("TILE_CROP_OUT"), 0, 0, target.size().width, target.size().height);
    return draw.Draw();
}

ZelStatus CfDrawLut(const CfProgramSet& set, const LutPass& pass, const CfTexture& target) {
    QuadDraw draw(set, kMaskedLut, target);
    draw.SetTextureCoordinates("a_Tex1Coord", "glEnableVertexAttribArray aTex1CoordHandle");
    draw.SetTextureCoordinates("a_Tex2Coord", "glEnableVertexAttribArray aTex2CoordHandle");
    draw.BindTexture("u_InTex", pass.source.name(), "glBindTexture inTex");
    draw.BindTexture("u_AlphaTex", pass.mask.name(), "glBindTexture alphaTex");
    draw.BindTexture("u_LutTex", pass.table, "glBindTexture lutTex", GL_TEXTURE_3D);
    for (const char* side : {"LUT_WIDTH", "LUT_HEIGHT", "LUT_DEPTH"}) glUniform1f(draw.Uniform(side), kColorTableSide);
    glUniform1f(draw.Uniform("INVERT_MAP"), pass.invert ? 1.0f : 0.0f);
    // Maps 0..255 to 0..1, so 255 gives the full effect and 51 gives 0.2.
    glUniform1f(draw.Uniform("STRENGTH"), pass.strength / 255.0f);
    return draw.Draw();
}

}  // namespace zel::colorfilters
