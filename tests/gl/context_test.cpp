/*
 * Checks how an OglCtx is made, borrowed, shown on a window and torn down, and how the GL helpers
 * around it report errors, wait for fences and upload pixels. Most context tests clear to a known
 * colour and read one pixel back, which works only while a usable context is current. Contexts are
 * held in inner scopes where the state after their destruction matters. The tests on the Gl
 * fixture leave the context to it.
 */
#include "gl/context.h"

#include <array>
#include <thread>

#include "gl/errors.h"
#include "gl/fence.h"
#include "glsupport/gl_test.h"
#include "platform/egl_display.h"

namespace zel::gl {
namespace {

using Rgba = std::array<uint8_t, 4>;

Rgba ClearAndReadBack() {
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Starts from zeros, so a read that delivers nothing cannot pass for the expected colour.
    Rgba pixel = {};
    ReadPixels({0, 0, 1, 1}, pixel.data(), 4);
    return pixel;
}

// The clear colour in bytes: 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153.
constexpr Rgba kCleared = {51, 102, 153, 255};

TEST(OglCtx, MakesAnEs3ContextAndBorrowsOneThatIsCurrent) {
    {
        const Result<OglCtx> own = OglCtx::Create();
        ASSERT_TRUE(own.ok() && own->owns());
        EXPECT_TRUE(std::string_view(GlString(GL_VERSION)).starts_with("OpenGL ES 3"));
        GLint redBits = 0;
        glGetIntegerv(GL_RED_BITS, &redBits);
        // Eight bits per channel are needed for the exact byte values compared below.
        EXPECT_EQ(redBits, 8);

        // This second context is a temporary that ends with the statement. As a borrower it must
        // leave the current context in place, which the next line draws with.
        EXPECT_FALSE(OglCtx::Create()->owns());
        EXPECT_EQ(ClearAndReadBack(), kCleared) << "the borrower has released the context";
    }
    // The owner is gone with its scope and must have left nothing current on this thread.
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

TEST(OglCtx, SurvivesTheContextOfAnotherThread) {
    const Result<OglCtx> first = OglCtx::Create();
    ASSERT_TRUE(first.ok());
    // EGL keeps the current context per thread, so the new thread finds none and makes its own.
    // That context is destroyed before the join returns, while the first is still in use.
    std::thread([] { EXPECT_TRUE(OglCtx::Create()->owns()); }).join();
    EXPECT_EQ(ClearAndReadBack(), kCleared);
    const Result<FenceApi> fences = FenceApi::Load();
    ASSERT_TRUE(fences.ok());
    EXPECT_TRUE(Fence::Insert(*fences).Wait()) << "the display was terminated";
}

TEST(OglCtx, StepsAroundADesktopContext) {
    EGLDisplay display = platform::OpenEglDisplay();
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The API has to be bound before eglCreateContext, which makes a context for whichever API is
    // bound.
    ASSERT_TRUE(eglChooseConfig(display, wanted, &config, 1, &count) && count == 1 && eglBindAPI(EGL_OPENGL_API));
    EGLContext desktop = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    ASSERT_TRUE(eglMakeCurrent(display, surface, surface, desktop));
    {
        const Result<OglCtx> context = OglCtx::Create();
        ASSERT_TRUE(context.ok() && context->owns());
        EXPECT_TRUE(std::string_view(GlString(GL_VERSION)).starts_with("OpenGL ES 3"));
    }
    // Destroying the ES context must bring back both the desktop context and the bound API, as the
    // caller's next EGL calls depend on the two.
    EXPECT_EQ(eglGetCurrentContext(), desktop);
    EXPECT_EQ(eglQueryAPI(), EGLenum{EGL_OPENGL_API});

    // The context is released first, because EGL puts off destroying what is still current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display, surface);
    eglDestroyContext(display, desktop);
    // The bound API belongs to the thread and would otherwise carry over into the tests that
    // follow.
    eglBindAPI(EGL_OPENGL_ES_API);
}

TEST(OglCtx, PresentsOnAWindowTopRowFirst) {
    EXPECT_EQ(OglCtx::CreateOnWindow(nullptr).status(), ZEL_FAIL);
    platform::NativeWindow empty;
    EXPECT_EQ(OglCtx::CreateOnWindow(&empty).status(), ZEL_FAIL);
    // A refused window must not leave a half-made context current.
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);

    std::array<Rgba, 6> screen = {};
    platform::NativeWindow window = {3, 2, screen[0].data()};
    Result<OglCtx> context = OglCtx::CreateOnWindow(&window);
    ASSERT_TRUE(context.ok());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The scissor stays on, so the coloured clear inside ClearAndReadBack reaches one pixel, at
    // GL's bottom left; the rest stays black.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    ClearAndReadBack();
    ASSERT_EQ(context->Present(), ZEL_OK);
    // GL counts rows from the bottom and the window from the top. The coloured pixel therefore
    // lands at the start of the second row, index 1 * 3 + 0 = 3, and index 0 stays black.
    EXPECT_EQ(screen[3], kCleared);
    EXPECT_EQ(screen[0], (Rgba{0, 0, 0, 255}));
}

using Gl = test::GlTest;

TEST_F(Gl, AFenceIsWaitedForOnce) {
    const Result<FenceApi> api = FenceApi::Load();
    ASSERT_TRUE(api.ok());
    Fence fence = Fence::Insert(*api);
    // The move hands over the fence, and the wait uses it up, so a second wait fails.
    Fence moved = std::move(fence);
    EXPECT_TRUE(moved.Wait());
    EXPECT_FALSE(moved);
    EXPECT_FALSE(moved.Wait());
}

TEST_F(Gl, ErrorsBecomeStatuses) {
    EXPECT_EQ(CreateTexture({1 << 20, 1}, GL_RGBA, GL_LINEAR).status(), ZEL_INVALID_ARG);
    EXPECT_EQ(CreateTexture({-1, 4}, GL_RGBA, GL_LINEAR).status(), ZEL_INVALID_ARG);
    // Luminance is not colour-renderable in OpenGL ES, so a framebuffer with this texture is
    // incomplete.
    const Result<Texture> grey = CreateTexture({4, 4}, GL_LUMINANCE, GL_LINEAR);
    const Framebuffer framebuffer = Framebuffer::Generate();
    EXPECT_EQ(GlErrorToStatus(bindToFBO(framebuffer.name(), grey->name())), ZEL_FAIL);
    // Clearing the incomplete framebuffer raises the GL error that the next line collects.
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(GlErrorToStatus(FinishDraw(0, GL_NO_ERROR)), ZEL_NOT_SUPPORTED);
    // An error handed in from an earlier step is passed on when the draw itself raised none.
    EXPECT_EQ(GlErrorToStatus(FinishDraw(0, GL_OUT_OF_MEMORY)), ZEL_NO_SYSTEM_RESOURCES);
}

TEST_F(Gl, UploadsAnyStrideAndKeepsTheCallersPixelStore) {
    constexpr Size kSize = {5, 3};
    // A packed row, a row padded to four bytes that is no whole number of pixels, and a row of six
    // whole pixels.
    for (const int stride : {15, 16, 18}) {
        // The last row has no padding, so the buffer ends with its fifth pixel and an upload must
        // not count on a full last stride.
        std::vector<uint8_t> rgb(stride * (kSize.height - 1) + 3 * kSize.width);
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i);
        // Settings that would spoil the upload if it took them over; the row skip must also still
        // be there afterwards.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 2);
        const Result<Texture> texture = CreateTexture(kSize, GL_RGB, GL_NEAREST);
        UploadPixels(Rect::Of(kSize), GL_RGB, rgb.data(), stride);

        const std::vector<uint8_t> rgba = test::ReadTexture(texture->name(), kSize);
        // Compares the blue bytes. With a stride of 16, pixel 7 is row 1, column 2, so its blue is
        // at 16 + 6 + 2 = 24.
        for (int i = 0; i < kSize.area(); ++i) EXPECT_EQ(rgba[4 * i + 2], rgb[i / 5 * stride + i % 5 * 3 + 2]);
        GLint skipped = 0;
        glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipped);
        EXPECT_EQ(skipped, 2);
    }
}

}  // namespace
}  // namespace zel::gl
