// The binary shader cache reader: any bytes as the file of a library of two programs. A file that it takes is handed
// on, program by program, to the driver, as an engine does at its start.
//
// With ZEL_FUZZ_WRITE_SEED set to a directory, the fuzzer first compiles the two programs and leaves a true cache
// file there, to start a corpus.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "gl/cache_format.h"
#include "gl/context.h"
#include "gl/program_builder.h"
#include "gl/program_set.h"

namespace {

constexpr const char kVertex[] =
    "#version 300 es\nin vec4 aPosition;\nout vec2 vCoord;\n"
    "void main() { vCoord = aPosition.zw; gl_Position = vec4(aPosition.xy, 0.0, 1.0); }\n";
constexpr const char kFragment[] =
    "#version 300 es\nprecision mediump float;\nin vec2 vCoord;\nuniform sampler2D uImage;\nout vec4 colour;\n"
    "void main() { colour = texture(uImage, vCoord).bgra; }\n";
constexpr const char kOtherFragment[] =
    "#version 300 es\nprecision mediump float;\nin vec2 vCoord;\nout vec4 colour;\n"
    "void main() { colour = vec4(vCoord, 0.5, 1.0); }\n";

constexpr zel::gl::ProgramSource kSources[] = {{0, kVertex, kFragment}, {3, kVertex, kOtherFragment}};
constexpr zel::gl::ProgramLibrary kLibrary = {"QZ fuzz library 1.0", "fuzzglinfo.bin", "/.qz/fuzz", 4};

// The GL context of the whole run. Mesa stays loaded, so that the leak checker can still read its stacks at exit.
bool StartGl() {
    static std::optional<zel::gl::OglCtx> context = [] {
        zel::Result<zel::gl::OglCtx> made = zel::gl::OglCtx::Create();
        return made.ok() ? std::optional(std::move(*made)) : std::nullopt;
    }();
    if (context) dlopen("swrast_dri.so", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return context.has_value();
}

void WriteSeed(const char* directory) {
    if (!StartGl()) return;
    zel::Result<zel::gl::ProgramSet> set = zel::gl::ProgramSet::InitShaders(
        zel::MallocAllocator(), {.library = kLibrary, .sources = kSources, .cacheDirectory = directory});
    std::fprintf(stderr, "seed in %s/%s: %s\n", directory, kLibrary.fileName, set.ok() ? "written" : "failed");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* directory = std::getenv("ZEL_FUZZ_WRITE_SEED")) WriteSeed(directory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const zel::gl::DigestLine digest = zel::gl::MakeDigestLine(kSources);
    zel::gl::CacheSlots slots;
    if (zel::gl::ParseShaderCache({data, size}, kLibrary, digest, slots) != zel::gl::CacheVerdict::kUsable) return 0;
    if (!StartGl()) return 0;
    for (const zel::gl::ProgramSource& source : kSources) {
        if (slots[source.id].binary.empty()) continue;
        const zel::gl::Program program =
            zel::gl::LoadBinaryProgram(zel::MallocAllocator(), source.id, slots[source.id], kLibrary.messages);
        static_cast<void>(program);
    }
    return 0;
}
