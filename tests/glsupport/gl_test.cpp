/*
 * Sets up and clears away what GL tests need: a context, a scratch directory, textures with known
 * contents and a way to read them back. The texture helpers rely on a newly made texture staying
 * bound, as the upload and the EGL image act on the bound one. Helpers that cannot do their work
 * report a test failure and return something empty instead of stopping the test.
 */
#include "glsupport/gl_test.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace zel::test {

void GlTest::SetUp() {
    Result<gl::OglCtx> context = gl::OglCtx::Create();
    ASSERT_TRUE(context.ok()) << "no OpenGL ES 3 context";
    context_ = std::move(*context);

    cacheDirectory_ = testing::TempDir() + "zel_shader_cache_XXXXXX";
    // mkdtemp replaces the X's in the string's own buffer, so cacheDirectory_ then holds the real
    // name.
    ASSERT_NE(mkdtemp(cacheDirectory_.data()), nullptr);
}

void GlTest::TearDown() {
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    // Still empty if SetUp stopped for lack of a context.
    if (!cacheDirectory_.empty()) std::filesystem::remove_all(cacheDirectory_);
}

bool DriverGivesProgramBinaries() {
    const Result<gl::OglCtx> context = gl::OglCtx::Create();
    // Stays 0 without a context, which makes the answer no.
    GLint formats = 0;
    if (context.ok()) glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

gl::Texture MakeTexture(Size size, GLenum format, std::span<const uint8_t> pixels) {
    const int rowBytes = size.width * gl::TexelBytes(format);
    Result<gl::Texture> texture = gl::CreateTexture(size, format, GL_LINEAR);
    if (!texture.ok() || pixels.size() < static_cast<size_t>(rowBytes) * size.height) {
        ADD_FAILURE() << "no texture, or too few pixels for it";
        return {};
    }
    gl::UploadPixels(Rect::Of(size), format, pixels.data(), rowBytes);
    return std::move(*texture);
}

std::vector<uint8_t> ReadTexture(GLuint texture, Size size) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size.width) * size.height * 4);
    const gl::Framebuffer framebuffer = gl::Framebuffer::Generate();
    EXPECT_EQ(gl::AttachTexture(framebuffer.name(), texture), GLenum{GL_FRAMEBUFFER_COMPLETE});
    gl::ReadPixels(Rect::Of(size), rgba.data(), size.width * 4);
    return rgba;
}

ExternalTexture::ExternalTexture(Size size, std::span<const uint8_t> rgba) {
    const size_t rowBytes = static_cast<size_t>(size.width) * 4;
    uint8_t* pixels = nullptr;
    // The order matters: only a buffer that was allocated can be locked.
    if (rgba.size() < rowBytes * size.height ||
        buffer_.Allocate(size.width, size.height, platform::PixelFormat::kRgba8888,
                         platform::kUsageCpuWrite | platform::kUsageTexture) != 0 ||
        buffer_.Lock(platform::kUsageCpuWrite, &pixels) != 0) {
        ADD_FAILURE() << "no graphic buffer, or too few pixels for it";
        return;
    }
    // Row by row, because the buffer's rows may be longer than the packed ones.
    for (int y = 0; y < size.height; ++y) std::memcpy(pixels + y * buffer_.rowBytes(), &rgba[y * rowBytes], rowBytes);
    buffer_.Unlock();

    Result<gl::EglImage> image = gl::EglImage::Create(buffer_, "test");
    if (!image.ok()) {
        ADD_FAILURE() << "no EGL image";
        return;
    }
    image_ = std::move(*image);
    texture_ = gl::GenerateTexture(GL_TEXTURE_EXTERNAL_OES, GL_LINEAR);
    image_.BackBoundTexture(GL_TEXTURE_EXTERNAL_OES);
}

}  // namespace zel::test
