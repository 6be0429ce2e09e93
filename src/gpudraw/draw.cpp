/*
 * Runs one program into one target as a chain of calls. The constructor makes both current, Bind
 * and the setters load the program's inputs, Submit draws vertices with them, and Finish turns the
 * first recorded error into a status. Fill stands in for Submit and Finish when a pass covers the
 * whole target. If the constructor fails, `ready_` stays false, so Clear and Submit do nothing and
 * Finish still reports why. The chain works on the context's current program, so two chains must
 * not be interleaved.
 */
#include "gpudraw/draw.h"

#include <chrono>
#include <thread>

#include "common/log.h"
#include "gl/errors.h"

namespace zel::gpudraw {
namespace {

constexpr int kBandCount = 4;
constexpr std::chrono::milliseconds kPauseAfterBand{3};

// glFinish waits until the GPU has drawn the band, so the pause begins with this context's work
// done instead of queued. Four bands add at least 12 ms to a pass.
void TileFinishCallback(Tiling tiling) {
    if (tiling != Tiling::kYieldingBands) return;
    glFinish();
    std::this_thread::sleep_for(kPauseAfterBand);
}

}  // namespace

// Keeps a reference to `program`, which has to outlive the chain. The status of an incomplete
// framebuffer is stored like a GL error.
Draw::Draw(const ZelDrawProgram& program, const ZelDrawTexture& target, const Matrix& view) : program_(program) {
    if (program.name == 0) {
        ZEL_LOGE("Uninitialized shader");
        firstError_ = GL_INVALID_OPERATION;
        return;
    }
    glUseProgram(program.name);
    if (const GLenum status = bindToFBO(target); status != GL_FRAMEBUFFER_COMPLETE) {
        firstError_ = status;
        return;
    }
    ready_ = true;
    glViewport(0, 0, target.size.width, target.size.height);
    glUniformMatrix4fv(Location(Uniform::kMatrix), 1, GL_FALSE, view.data());
    // A mirroring view reverses the winding of the vertices; the front face turns with it, or
    // culling would drop the picture.
    glFrontFace(Mirrors(view) ? GL_CW : GL_CCW);
}

Draw& Draw::PartOf(const char* step) {
    step_ = step;
    return *this;
}

Draw& Draw::Clear() {
    if (!ready_) return *this;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return *this;
}

// Units count up from 0 in the order of the calls: the first texture gets unit 0, the second unit
// 1.
Draw& Draw::Bind(Uniform sampler, const ZelDrawTexture& texture, const char* label) {
    glActiveTexture(GL_TEXTURE0 + nextUnit_);
    glBindTexture(texture.target, texture.name);
    Set(sampler, nextUnit_++);
    RecordErrors(label);
    return *this;
}

Draw& Draw::Set(Uniform uniform, int value) {
    glUniform1i(Location(uniform), value);
    return *this;
}

Draw& Draw::Set(Uniform uniform, float value) {
    glUniform1f(Location(uniform), value);
    return *this;
}

Draw& Draw::Set(Uniform uniform, Size value) {
    glUniform2i(Location(uniform), value.width, value.height);
    return *this;
}

Draw& Draw::Set(Uniform uniform, Vec2 value) {
    glUniform2f(Location(uniform), value.x, value.y);
    return *this;
}

Draw& Draw::Set(Uniform uniform, const Vec3& value) {
    return SetArray(uniform, std::span(&value, 1));
}

Draw& Draw::Set(Uniform uniform, const Vec4& value) {
    glUniform4fv(Location(uniform), 1, value.data());
    return *this;
}

Draw& Draw::SetArray(Uniform uniform, std::span<const float> values) {
    glUniform1fv(Location(uniform), static_cast<GLsizei>(values.size()), values.data());
    return *this;
}

// Needs at least one value, because front() of an empty span is undefined.
Draw& Draw::SetArray(Uniform uniform, std::span<const Vec3> values) {
    glUniform3fv(Location(uniform), static_cast<GLsizei>(values.size()), values.front().data());
    return *this;
}

Draw& Draw::SetMatrix(Uniform uniform, const std::array<Vec3, 3>& columns) {
    glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, columns.front().data());
    return *this;
}

// The draw counts by `positions`, so the coordinate spans must be at least as long.
Draw& Draw::Submit(const Geometry& geometry) {
    if (!ready_) return *this;
    FeedAttribute(program_.position, geometry.positions);
    FeedAttribute(program_.coords[0], geometry.coords);
    FeedAttribute(program_.coords[1], geometry.secondCoords.empty() ? geometry.coords : geometry.secondCoords);
    FeedAttribute(program_.coords[2], geometry.coords);
    RecordErrors("glEnableVertexAttribArray");

    glDrawArrays(geometry.primitive, 0, static_cast<GLsizei>(geometry.positions.size()));

    // The vertices may be gone by the next draw.
    for (const GLint location : {program_.position, program_.coords[0], program_.coords[1], program_.coords[2]}) {
        if (location >= 0) glDisableVertexAttribArray(location);
    }
    return *this;
}

ZelStatus Draw::Finish() {
    const GLenum error = gl::FinishDraw(static_cast<int>(program_.id), firstError_);
    if (error != GL_NO_ERROR && step_) ZEL_LOGE("%s: failed with glError=%d", step_, static_cast<int>(error));
    return gl::GlErrorToStatus(error);
}

// Goes from the top band down: with four bands `height` is 0.25, band 3 covers 0.75 to 1 and band
// 0 covers 0 to 0.25.
ZelStatus Draw::Fill() {
    const int bands = program_.tiling == Tiling::kWhole ? 1 : kBandCount;
    const float height = 1.0f / static_cast<float>(bands);
    for (int band = bands - 1; band >= 0; --band) {
        SubmitBand(static_cast<float>(band) * height, static_cast<float>(band + 1) * height);
        TileFinishCallback(program_.tiling);
    }
    return Finish();
}

void Draw::FeedAttribute(GLint location, std::span<const Vec2> vertices) {
    if (location < 0) return;
    glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), vertices.data());
    glEnableVertexAttribArray(location);
}

// The positions are a temporary that lives until the end of the statement, by which time Submit
// has drawn them and switched the inputs off.
void Draw::SubmitBand(float bottom, float top) {
    const Quad coords = {{{0, top}, {0, bottom}, {1, top}, {1, bottom}}};
    Submit({GL_TRIANGLE_STRIP, PositionsOf(coords), coords});
}

// Later errors are logged but do not replace the first.
void Draw::RecordErrors(const char* label) {
    const GLenum error = gl::LogProgramErrors(static_cast<int>(program_.id), label);
    if (firstError_ == GL_NO_ERROR) firstError_ = error;
}

ZelStatus DrawWithFrameGeometry(const ZelDrawProgram& program, const Geometry& geometry, const ZelDrawTexture& source,
                                const ZelDrawTexture& target, const Matrix& view) {
    return Draw(program, target, view).Clear().Bind(Uniform::kSource, source).Submit(geometry).Finish();
}

}  // namespace zel::gpudraw
