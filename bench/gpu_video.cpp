// ProcessImage of 1080p video, with its detection and analysis, and the least that a GPU can do with a frame.
#include <memory>

#include "bench/benchmarks.h"
#include "bench/scenes.h"
#include "bench/workload.h"
#include "gl/context.h"
#include "gl/texture.h"
#include "photo/engine.h"

namespace bench {
namespace {

using photo::Look;
namespace gl = zel::gl;

// The one strength for every effect that a video benchmark switches on, so that their times
// compare.
constexpr uint8_t kLevel = 200;
constexpr int kClipFrames = 12;  // Also enough for the effects to fade in.
constexpr int kTexelBytes = 4;

// Draws without a vertex buffer. The ids 0 to 3 give the positions (0,0), (1,0), (0,1) and (1,1),
// which as a strip of two triangles cover the whole target.
constexpr char kVertexShader[] = R"(#version 300 es
out vec2 position;
void main() {
    position = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(2.0 * position - 1.0, 0.0, 1.0);
})";

constexpr char kFragmentShader[] = R"(#version 300 es
precision highp float;
uniform highp sampler2D source;
in vec2 position;
out vec4 color;
void main() {
    color = texture(source, position);
})";

// Unwraps a result, or throws through Require, so a machine without GL fails the benchmark instead
// of ending the program.
template <typename T>
T Take(zel::Result<T> result) {
    Require(result.ok(), "no GL");
    return std::move(*result);
}

// Uploads RGBA texels, draws them into a second texture and reads them back.
class CopyPass {
public:
    // Sets all the state that Run draws with: program, framebuffer, viewport and bound texture.
    // Run sets none of it again, so it must stay current between runs.
    explicit CopyPass(zel::Size size)
        : area_(zel::Rect::Of(size)),
          texels_(static_cast<size_t>(size.width) * size.height * kTexelBytes),
          target_(Take(gl::CreateTexture(size, GL_RGBA, GL_LINEAR))),
          source_(Take(gl::CreateTexture(size, GL_RGBA, GL_LINEAR))) {
        Attach(GL_VERTEX_SHADER, kVertexShader);
        Attach(GL_FRAGMENT_SHADER, kFragmentShader);
        glLinkProgram(program_.name());
        glUseProgram(program_.name());
        gl::AttachTexture(framebuffer_.name(), target_.name());
        glViewport(0, 0, size.width, size.height);
    }

    void Run() {
        // No texture is named here: the upload goes to the one that is bound, which is source_.
        gl::UploadPixels(area_, GL_RGBA, texels_.data(), area_.width * kTexelBytes);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // Having the texels in memory means that the draw is finished, so a run times the whole
        // pass and not just its submission. The next run uploads what this one read.
        gl::ReadPixels(area_, texels_.data(), area_.width * kTexelBytes);
        Require(glGetError() == GL_NO_ERROR, "the copy pass failed");
    }

private:
    // The shader object can go at the end of the scope, since GL keeps an attached shader for as
    // long as the program holds it.
    void Attach(GLenum type, const char* code) {
        const gl::Shader shader(glCreateShader(type));
        glShaderSource(shader.name(), 1, &code, nullptr);
        glCompileShader(shader.name());
        glAttachShader(program_.name(), shader.name());
    }

    // Declared first, so it exists before the GL objects below are made and is destroyed after
    // them.
    gl::OglCtx context_ = Take(gl::OglCtx::Create());
    zel::Rect area_;
    std::vector<uint8_t> texels_;
    gl::Texture target_;
    gl::Texture source_;  // Made last, and so left bound.
    gl::Framebuffer framebuffer_ = gl::Framebuffer::Generate();
    gl::Program program_ = gl::Program::Generate();
};

Workload Copy(zel::Size size) {
    return {[pass = std::make_shared<CopyPass>(size)] { pass->Run(); }};
}

// Plays the whole clip once before any timing, so that the engine is past its start and has found
// the face. The clip is made once for all the video benchmarks.
Workload Video(const Look& look) {
    static const std::vector<photo::Frame> clip = Clip(kFullHd, kClipFrames);
    const auto engine = std::make_shared<photo::Engine>(clip.front(), photo::kVideo);
    Require(engine->Configure(look));
    // The loop variable is a copy on purpose: Process draws into its frame, and the clip must keep
    // its uncorrected pictures.
    for (photo::Frame frame : clip) Require(engine->Process(frame));
    Require(!engine->Faces().empty(), "no face");

    const auto frame = std::make_shared<photo::Frame>(clip.front());
    // Both functions share one frame. Outside the time, it is overwritten with the next picture of
    // the clip, and after picture 11 comes picture 0 again.
    return {.run = [=] { Require(engine->Process(*frame)); },
            .prepare = [frame, next = size_t{0}]() mutable { *frame = clip[next++ % clip.size()]; }};
}

// The callers give levels alone, so the kind is taken over from a default Look before the levels
// replace its face settings.
void RegisterVideo(const char* name, FaceEffectConfig levels) {
    Look look;
    levels.kind = look.face.kind;
    look.face = levels;
    Register(name, 4, [look] { return Video(look); });
}

}  // namespace

void RegisterGpuVideo() {
    Register(kGpuCopy, 8, [] { return Copy(kFullHd); });
    // As many bytes as an NV21 frame, packed four to a texel: 480 x 1620 texels are 3,110,400
    // bytes, which is 1920 x 1080 x 1.5.
    Register(kGpuByteCopy, 8, [] { return Copy({kFullHd.width / kTexelBytes, kFullHd.height * 3 / 2}); });
    RegisterVideo(kGpuVideo, {.sksm = kLevel, .skto = kLevel, .slim = kLevel, .eenl = kLevel, .ecirc = kLevel});
    // From here on the figures are printed with the others but enter no target of the table.
    RegisterVideo("gpu/none", {});
    RegisterVideo("gpu/smoothing_and_toning", {.sksm = kLevel, .skto = kLevel});
    RegisterVideo("gpu/slimming", {.slim = kLevel});
    RegisterVideo("gpu/eyes", {.eenl = kLevel, .ecirc = kLevel});
}

}  // namespace bench
