// The programs of one GPU library: loaded from its binary shader cache, or else compiled and then cached.
#pragma once

#include <array>
#include <span>

#include "common/allocator.h"
#include "common/status.h"
#include "gl/capabilities.h"
#include "gl/objects.h"
#include "gl/program_library.h"

namespace zel::gl {

struct ProgramRequest {
    const ProgramLibrary& library;
    std::span<const ProgramSource> sources;  // the programs to make, in the order in which they are made
    const char* cacheDirectory = nullptr;    // null or empty: the library's default directory
    GlCapabilities capabilities = {};        // recorded in the cache's information text
    bool regenerate = false;                 // delete the cache and compile
    const char* retryWarning = nullptr;      // logged before the second attempt
};

class ProgramSet {
public:
    // Makes every program. When one fails, as a binary of another driver does, a second attempt regenerates them
    // all; -1 when that fails too. No trouble with the file is a failure, and no GL error is left pending.
    static Result<ProgramSet> InitShaders(Allocator& allocator, const ProgramRequest& request);

    // The GL name of program `id`; 0 when it was not asked for.
    GLuint operator[](int id) const { return id >= 0 && id < kMaxPrograms ? programs_[id].name() : 0; }

    // Whether the programs came from the cache, not from their code.
    bool fromCache() const { return fromCache_; }

    // Locations of the inputs of program `id`. A missing input gives -1 and a warning.
    GLint UniformLocation(int id, const char* name) const;
    GLint AttribLocation(int id, const char* name) const;

private:
    ZelStatus Make(Allocator& allocator, const ProgramRequest& request, bool regenerate);

    std::array<Program, kMaxPrograms> programs_;
    bool fromCache_ = false;
};

}  // namespace zel::gl
