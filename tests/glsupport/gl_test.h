// What tests that use GL share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gl/context.h"
#include "gl/egl_image.h"
#include "gl/objects.h"
#include "gl/texture.h"
#include "glsupport/driver_hooks.h"

namespace zel::test {

// Runs each test in an ES 3 context of its own, with an empty directory for shader caches.
class GlTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;  // fails the test if it leaves a GL error pending

    const std::string& cacheDirectory() const { return cacheDirectory_; }

private:
    gl::OglCtx context_;
    std::string cacheDirectory_;
};

// Whether the driver hands out program binaries, which every shader cache needs; softpipe, for one, does not.
// Asks in a context of its own when none is current.
bool DriverGivesProgramBinaries();

// A linearly filtered 2D texture of `format` that holds the packed rows `pixels`.
gl::Texture MakeTexture(Size size, GLenum format, std::span<const uint8_t> pixels);

// The texels of a 2D texture as packed RGBA rows, row 0 first.
std::vector<uint8_t> ReadTexture(GLuint texture, Size size);

// A GL_TEXTURE_EXTERNAL_OES texture, as a camera delivers it, that holds the packed rows `rgba`.
class ExternalTexture {
public:
    ExternalTexture(Size size, std::span<const uint8_t> rgba);
    GLuint name() const { return texture_.name(); }

private:
    platform::GraphicBuffer buffer_;
    gl::EglImage image_;
    gl::Texture texture_;
};

}  // namespace zel::test
