/*
 * Draws a camera texture over the bound framebuffer with one of four programs, chosen by the
 * texture's target and the wanted output, RGBA or YUV. InitShaders comes first: it obtains the
 * programs and notes the locations of their inputs under the same numbers. Draw uses one number
 * for both tables, so they have to stay in step. Both calls need a current GL context, and Draw
 * writes to whatever framebuffer its caller has bound.
 */
#include "glconvert/shader_manager.h"

#include "gl/errors.h"
#include "glconvert/glconvert.h"
#include "glconvert/shaders.h"

namespace zel::glconvert {
namespace {

// The camera counts rows from the bottom and an image from the top. The flip turns the quad clockwise.
constexpr GLfloat kViewMatrix[] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Pairs with kTextureCorners corner by corner: (-1, 1) reads (0, 1), the picture's top left, and
// kViewMatrix moves it to (-1, -1), which lies in row 0 of the framebuffer.
constexpr GLfloat kCorners[] = {-1, 1, -1, -1, 1, 1, 1, -1};
constexpr GLfloat kTextureCorners[] = {0, 1, 0, 0, 1, 1, 1, 0};

// GL reads the array at draw time, not here, so `corners` has to outlive the draw.
GLenum SetAttribute(int programId, GLint location, const GLfloat* corners) {
    glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(GLfloat), corners);
    glEnableVertexAttribArray(location);
    return gl::LogProgramErrors(programId, "glEnableVertexAttribArray");
}

}  // namespace

Result<QzGlShaderManager> QzGlShaderManager::InitShaders(Allocator& allocator, const char* cacheDirectory,
                                                         const char* retryWarning) {
    static constexpr gl::ProgramSource kSources[kProgramCount] = {
        {kExternalToRgba, shaders::kCameraVert, shaders::kExternalToRgbaFrag},
        {kExternalToYuv, shaders::kCameraVert, shaders::kExternalToYuvFrag},
        {kTextureToRgba, shaders::kCameraVert, shaders::kTextureToRgbaFrag},
        {kTextureToYuv, shaders::kCameraVert, shaders::kTextureToYuvFrag},
    };
    static constexpr gl::ProgramLibrary kLibrary = {
        .banner = kQzGlVersion,
        .fileName = "qzglinfo.bin",
        .defaultDirectory = "/.qz/zel",
        .programCount = kProgramCount,
        .messages = {.cacheMissing = {LogPriority::kInfo, "%s is not existed, regenerate binary shader"},
                     .cacheUnusable = {LogPriority::kWarning,
                                       "%s load binary shaders failed, regenerate binary shader"}},
    };
    const gl::ProgramRequest request{
        .library = kLibrary, .sources = kSources, .cacheDirectory = cacheDirectory, .retryWarning = retryWarning};

    QzGlShaderManager manager;
    // Locations exist only for linked programs, so a failure returns before the lookup.
    ZEL_TRY_ASSIGN(manager.programs_, gl::ProgramSet::InitShaders(allocator, request));
    for (int id = 0; id < kProgramCount; ++id) manager.locations_[id] = manager.QzGlGetLocations(id);
    return manager;
}

QzGlShaderManager::Locations QzGlShaderManager::QzGlGetLocations(int id) const {
    return {.viewMatrix = programs_.UniformLocation(id, "u_MVPMatrix"),
            .texture = programs_.UniformLocation(id, "u_Texture"),
            .textureMatrix = programs_.UniformLocation(id, "u_SurfTexTransfMtx"),
            .position = programs_.AttribLocation(id, "a_Position"),
            .textureCoordinate = programs_.AttribLocation(id, "a_TexCoord")};
}

GLenum QzGlShaderManager::Draw(const CameraTexture& texture, bool toYuv, Size size) const {
    const bool external = texture.target == GL_TEXTURE_EXTERNAL_OES;
    // An external texture needs its own sampler type in the shader, hence a separate pair of
    // programs.
    const ProgramId id =
        external ? (toYuv ? kExternalToYuv : kExternalToRgba) : (toYuv ? kTextureToYuv : kTextureToRgba);
    const Locations& locations = locations_[id];

    glUseProgram(programs_[id]);
    glViewport(0, 0, size.width, size.height);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUniformMatrix4fv(locations.viewMatrix, 1, GL_FALSE, kViewMatrix);
    glUniformMatrix4fv(locations.textureMatrix, 1, GL_FALSE, texture.matrix);
    // With face culling on, GL would drop the flipped quad if counterclockwise were the front.
    glFrontFace(GL_CW);

    // With a buffer bound, GL would take the array's address for an offset into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const GLenum positionError = SetAttribute(id, locations.position, kCorners);
    const GLenum coordinateError = SetAttribute(id, locations.textureCoordinate, kTextureCorners);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(texture.target, texture.name);
    glUniform1i(locations.texture, 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    glDisableVertexAttribArray(locations.position);
    glDisableVertexAttribArray(locations.textureCoordinate);
    // Reading an error clears it in GL, so those that SetAttribute met are handed on, the earlier
    // one first.
    return gl::FinishDraw(id, positionError != GL_NO_ERROR ? positionError : coordinateError);
}

}  // namespace zel::glconvert
