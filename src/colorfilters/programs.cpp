/*
 * Describes the library's programs as constant data and has them built. kSources pairs each
 * program number with its shaders, kMessages holds the log texts, and kLibrary joins these texts
 * to the name and place of the cache. _LoadShaderCodes passes it all to gl::ProgramSet, which does
 * the work, and adds the framebuffer that the draws share.
 */
#include "colorfilters/programs.h"

#include "colorfilters/shaders.h"

namespace zel::colorfilters {
namespace {

using namespace shaders;
using enum LogPriority;

// In the order of ProgramId, whose numbers the cache file uses too. The programs with kQuadVert
// share one set of attributes; kMaskedLut has its own vertex shader and needs two sets of texture
// coordinates.
constexpr gl::ProgramSource kSources[kProgramCount] = {
    {kBlit, kQuadVert, kBlitFrag},
    {kUyvyToRgb, kQuadVert, kUyvyToRgbFrag},
    {kYuyvToRgb, kQuadVert, kYuyvToRgbFrag},
    {kNv12ToRgb, kQuadVert, kNv12ToRgbFrag},
    {kNv21ToRgb, kQuadVert, kNv21ToRgbFrag},
    {kRgbToUyvy, kQuadVert, kRgbToUyvyFrag},
    {kRgbToYuyv, kQuadVert, kRgbToYuyvFrag},
    {kRgbToLuma, kQuadVert, kRgbToLumaFrag},
    {kRgbToNv12Chroma, kQuadVert, kRgbToNv12ChromaFrag},
    {kRgbToNv21Chroma, kQuadVert, kRgbToNv21ChromaFrag},
    {kLut, kLutVert, kLutFrag},
    {kMaskedLut, kMaskedLutVert, kMaskedLutFrag},
};

// These are printf formats, so the number and types of the placeholders must match what the loader
// passes for each message.
constexpr gl::ProgramMessages kMessages = {
    .cacheMissing = {kInfo, "/%s is not existed, generate binary shader"},
    .cacheUnusable = {kWarning, "/%s read binary shader failed, regenerate binary shader"},
    .compiling = {kDebug, "_LoadShaderCodes: Shader ID: %2d, VSH: %2d, FSH: %2d"},
    .vertexFailed = {kError, "Vertex shader compilation failed! (ID = %d)"},
    .fragmentFailed = {kError, "Fragment shader compilation failed! (ID = %d)"},
    .linkFailed = {kError, "Program link failed! (ID = %d)"},
    .notCompiled = {kError, "Error creating shader %d!"},
    .compiled = {kDebug, "Shader %d created ok"},
    .binaryMissing = {kError, "Can't load binary program shader for shader %d!"},
    .binaryRejected = {kError, "Program %d: link failed!"},
    .binaryLoaded = {kError, "LoadBinaryProgram %d succeeded"},
    .binarySaved = {kError, "GetBinaryShader :%d bytes, shaderID:%d"},
};

constexpr gl::ProgramLibrary kLibrary = {
    .banner = "QZ Color Filters GLES v.1.2.9.7",
    .fileName = "color_filters_glinfo.bin",
    .defaultDirectory = "/.qz/color_filters",
    .programCount = kProgramCount,
    .infoText = gl::InfoText::kGlStrings,
    .messages = kMessages,
};

}  // namespace

Result<CfProgramSet> _LoadShaderCodes(Allocator& allocator, const char* cacheDirectory) {
    ZEL_TRY_ASSIGN(gl::ProgramSet programs,
                   gl::ProgramSet::InitShaders(allocator, {kLibrary, kSources, cacheDirectory}));
    // The framebuffer is generated only after the programs have loaded, so a failed load has none
    // to release.
    return CfProgramSet{std::move(programs), gl::Framebuffer::Generate()};
}

}  // namespace zel::colorfilters
