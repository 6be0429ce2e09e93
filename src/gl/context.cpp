/*
 * Finds or makes the EGL context that the library draws with, and puts the thread's earlier state
 * back afterwards. Create borrows a usable current context, or else saves an unusable one, makes
 * its own on a pbuffer and switches to it; CreateOnWindow goes straight to a window surface. own_
 * is filled step by step, so the destructor can release whatever a failed attempt had already
 * made. saved_ and savedApi_ hold what has to be restored.
 */
#include "gl/context.h"

#include <cstring>
#include <optional>
#include <span>
#include <utility>

#include "common/log.h"
#include "gl/errors.h"
#include "platform/egl_display.h"

namespace zel::gl {
namespace {

// How the steps call themselves in the log.
constexpr char kCreateName[] = "CreateOglCtx()";
constexpr char kMakeNewName[] = "MakeNewEglContext()";
constexpr char kSetCurrentName[] = "SetCurrentOglCtx()";

constexpr EGLint kChannelBits = 8;
constexpr EGLint kContextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
// The pbuffer exists so that there is a surface to make current; one pixel is enough for that.
constexpr EGLint kPbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};

ZelStatus Fail(const char* step, const char* reason) {
    ZEL_LOGE("%s: %s", step, reason);
    return ZEL_FAIL;
}

ZelStatus Fail(const char* message) {
    ZEL_LOGE("%s", message);
    return ZEL_FAIL;
}

// eglChooseConfig treats the sizes as minimums, so the actual sizes are read back and compared. A
// failed query counts as no match.
bool HasEightBitChannels(EGLDisplay display, EGLConfig config) {
    for (const EGLint channel : {EGL_RED_SIZE, EGL_GREEN_SIZE, EGL_BLUE_SIZE}) {
        EGLint bits = 0;
        if (eglGetConfigAttrib(display, config, channel, &bits) != EGL_TRUE || bits != kChannelBits) return false;
    }
    return true;
}

// A configuration with exactly 8 bits a channel or, failing that, any other that serves.
std::optional<EGLConfig> ChooseConfig(EGLDisplay display, EGLint surfaceType) {
    // The sizes are minimums and deeper configurations come first, so one match is not enough.
    constexpr EGLint kMaxConfigs = 128;
    // The first pass asks for at least 8 bits a channel, the second for any depth. With 10-bit and
    // 8-bit configurations on offer, the 10-bit one is listed first and the inner loop skips it
    // for the 8-bit one.
    for (const EGLint bits : {kChannelBits, EGL_DONT_CARE}) {
        // clang-format off
        const EGLint attributes[] = {
            EGL_RED_SIZE, bits, EGL_GREEN_SIZE, bits, EGL_BLUE_SIZE, bits, EGL_DEPTH_SIZE, EGL_DONT_CARE,
            EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, surfaceType, EGL_NONE};
        // clang-format on
        EGLConfig configs[kMaxConfigs];
        EGLint count = 0;
        if (eglChooseConfig(display, attributes, configs, kMaxConfigs, &count) != EGL_TRUE || count < 1) continue;
        for (EGLConfig config : std::span(configs, count)) {
            if (HasEightBitChannels(display, config)) return config;
        }
        // Nothing in this pass has exactly 8 bits, so EGL's own first choice is taken. In the
        // first pass that is a deeper configuration, and the second pass is not tried.
        return configs[0];
    }
    return std::nullopt;
}

// eglCreateContext makes a context for the API bound to the thread, so ES is bound first. That
// changes thread state, and callers therefore query the old API before they call this.
EGLContext CreateEs3Context(EGLDisplay display, EGLConfig config) {
    eglBindAPI(EGL_OPENGL_ES_API);
    return eglCreateContext(display, config, EGL_NO_CONTEXT, kContextAttributes);
}

// Looks for the major version inside the GL_VERSION string: "OpenGL ES 3.2" passes, while "OpenGL
// ES-CM 1.1" and desktop versions do not.
bool IsUsableVersion(const char* version) {
    return std::strstr(version, "OpenGL ES 2") != nullptr || std::strstr(version, "OpenGL ES 3") != nullptr;
}

// Applied only to contexts made here, once they are current. A borrowed context keeps the state
// its owner set.
void SetInitialState() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void LogVersion(const char* what, GLenum name) {
    const char* version = GlString(name);
    if (CheckGlError() == GL_NO_ERROR) ZEL_LOGD("%s: %s: %s", kSetCurrentName, what, version);
}

}  // namespace

// A borrowed context has an empty own_, so nothing is touched. If only the surface failed to be
// made, the context is still destroyed here.
OglCtx::~OglCtx() {
    if (!owns()) return;
    // Another context may have been made current since; that one stays.
    if (eglGetCurrentContext() == own_.context) {
        eglMakeCurrent(own_.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    // Draw and read surface are the same handle, so one destroy call covers both.
    if (own_.drawSurface != EGL_NO_SURFACE) eglDestroySurface(own_.display, own_.drawSurface);
    eglDestroyContext(own_.display, own_.context);

    eglBindAPI(savedApi_);
    // saved_ is empty when no context was current at creation, and for every context made on a
    // window; there is then nothing to switch back to.
    if (saved_.context != EGL_NO_CONTEXT) {
        eglMakeCurrent(saved_.display, saved_.drawSurface, saved_.readSurface, saved_.context);
    }
}

// Moves are built on this. A newly constructed target hands its empty handles to the source, whose
// destructor then does nothing. After a move assignment the target's old context lives on in the
// source and goes when the source does.
void OglCtx::Swap(OglCtx& other) {
    std::swap(own_, other.own_);
    std::swap(saved_, other.saved_);
    std::swap(savedApi_, other.savedApi_);
    std::swap(window_, other.window_);
}

Result<OglCtx> OglCtx::Create() {
    OglCtx context;
    // On failure the local object is destroyed on return, which undoes the steps that had
    // succeeded.
    if (const ZelStatus status = context.Open(); status != ZEL_OK) {
        ZEL_LOGE("Can't create context, error %d!", status);
        return status;
    }
    return context;
}

ZelStatus OglCtx::Open() {
    const bool foundContext = eglGetCurrentContext() != EGL_NO_CONTEXT;
    EGLDisplay display = EGL_NO_DISPLAY;
    if (foundContext) {
        const char* version = GlString(GL_VERSION);
        if (IsUsableVersion(version)) {
            ZEL_LOGW("%s: Found context %s", kCreateName, version);
            // Returning with own_ still empty is what marks the context as borrowed: owns() stays
            // false.
            return ZEL_OK;
        }
        ZEL_LOGD("%s: Found other context (%s). Will create here a new one compatible with ZELS", kCreateName, version);
        ZEL_TRY(SaveForeignContext());
        // The new context is made on the display of the foreign one, so no display is opened in
        // this case.
        display = saved_.display;
    } else {
        ZEL_LOGD("%s: No OGL Context. Creating one...", kCreateName);
        display = platform::OpenEglDisplay();
        if (display == EGL_NO_DISPLAY) return Fail(kCreateName, "eglInitialize failure");
    }

    ZEL_TRY(MakeNewEglContext(display));
    if (SetCurrentOglCtx() != ZEL_OK) {
        return Fail(kCreateName, foundContext ? "SwitchOpenGLContext/c failure" : "SwitchOpenGLContext/nc failure");
    }
    // Comes after the switch, since GL calls act on whichever context is current.
    SetInitialState();
    return ZEL_OK;
}

// All four handles are needed to make the foreign context current again, so a context without
// surfaces is refused before anything is created. own_ is empty at that point, and the destructor
// leaves the foreign context current.
ZelStatus OglCtx::SaveForeignContext() {
    saved_ = {eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), eglGetCurrentSurface(EGL_READ),
              eglGetCurrentContext()};
    if (saved_.display == EGL_NO_DISPLAY) return Fail(kCreateName, "no display has been found");
    if (saved_.drawSurface == EGL_NO_SURFACE) return Fail(kCreateName, "no drawing surface has been found");
    if (saved_.readSurface == EGL_NO_SURFACE) return Fail(kCreateName, "no reading surface has been found");
    if (saved_.context == EGL_NO_CONTEXT) return Fail(kCreateName, "no context has been found");
    return ZEL_OK;
}

ZelStatus OglCtx::MakeNewEglContext(EGLDisplay display) {
    if (display == EGL_NO_DISPLAY) {
        ZEL_LOGE("%s: bad display value provided.", kMakeNewName);
        return ZEL_INVALID_ARG;
    }
    const std::optional<EGLConfig> config = ChooseConfig(display, EGL_PBUFFER_BIT);
    if (!config) return Fail(kMakeNewName, "eglChooseConfig failure");

    // Must be read before CreateEs3Context, which binds ES and would hide the caller's API.
    savedApi_ = eglQueryAPI();
    own_.display = display;
    own_.context = CreateEs3Context(display, *config);
    if (own_.context == EGL_NO_CONTEXT) return Fail(kMakeNewName, "eglCreateContext failure");
    own_.drawSurface = own_.readSurface = eglCreatePbufferSurface(display, *config, kPbufferAttributes);
    if (own_.drawSurface == EGL_NO_SURFACE) return Fail(kMakeNewName, "eglCreateWindowSurface failure");
    return ZEL_OK;
}

ZelStatus OglCtx::SetCurrentOglCtx() {
    ZEL_LOGD("%s: switching to the new context ", kSetCurrentName);
    ZEL_LOGV("%s: eglMakeCurrent/c %p %p %p %p", kSetCurrentName, own_.display, own_.drawSurface, own_.readSurface,
             own_.context);
    if (eglMakeCurrent(own_.display, own_.drawSurface, own_.readSurface, own_.context) != EGL_TRUE) {
        return Fail(kSetCurrentName, "eglMakeCurrent() - EGL_FALSE");
    }
    CheckGlError();
    LogVersion("OGL version", GL_VERSION);
    LogVersion("OGL shading language version", GL_SHADING_LANGUAGE_VERSION);
    return ZEL_OK;
}

Result<OglCtx> OglCtx::CreateOnWindow(platform::NativeWindow* window) {
    if (window == nullptr) return Fail("Error: no window for EGL context!");
    EGLDisplay display = platform::OpenEglDisplay();
    if (display == EGL_NO_DISPLAY) return Fail("eglInitialize failure!");
    const std::optional<EGLConfig> config = ChooseConfig(display, platform::WindowSurfaceType());
    if (!config) return ZEL_FAIL;

    // From here on every early return destroys this object, and with it whatever own_ already
    // holds.
    OglCtx context;
    context.window_ = window;
    context.savedApi_ = eglQueryAPI();
    Binding& own = context.own_;
    own.display = display;
    own.context = CreateEs3Context(display, *config);
    if (own.context == EGL_NO_CONTEXT) return Fail("eglCreateContext failure!");
    own.drawSurface = own.readSurface = platform::CreateWindowSurface(display, *config, *window);
    if (own.drawSurface == EGL_NO_SURFACE) return Fail("eglCreateWindowSurface failure!");
    if (eglMakeCurrent(display, own.drawSurface, own.readSurface, own.context) != EGL_TRUE) {
        return Fail("eglMakeCurrent failure!");
    }
    SetInitialState();
    return context;
}

ZelStatus OglCtx::Present() {
    // Borrowed and pbuffer contexts have no window, so callers can present without asking which
    // kind they hold.
    if (window_ == nullptr) return ZEL_OK;
    return platform::SwapWindowBuffers(own_.display, own_.drawSurface, *window_) ? ZEL_OK : ZEL_FAIL;
}

}  // namespace zel::gl
