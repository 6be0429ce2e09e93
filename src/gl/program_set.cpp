/*
 * Fills a table of programs indexed by id, preferring a cache file of driver binaries and
 * compiling the shader texts otherwise. Make is one attempt: it locates the file, then either
 * loads the requested programs from it or compiles them and writes a new file. InitShaders checks
 * the ids first, since they index fixed arrays, and runs Make again with the cache set aside when
 * the first attempt fails. Failure to find, read or write the file is not an error in itself.
 */
#include "gl/program_set.h"

#include <algorithm>
#include <optional>

#include "common/log.h"
#include "gl/cache_file.h"
#include "gl/cache_format.h"
#include "gl/errors.h"
#include "gl/info_text.h"
#include "gl/program_builder.h"

namespace zel::gl {
namespace {

using Programs = std::array<Program, kMaxPrograms>;

// A cache file in memory.
struct BinaryShaderCache {
    Buffer<uint8_t> bytes;
    CacheSlots slots;  // point into the bytes
};

// Tells whether `cache` now holds a usable file. `file` is null when there is no place for one.
bool ReadCache(const CacheFile* file, const ProgramRequest& request, BinaryShaderCache& cache) {
    const ProgramLibrary& library = request.library;
    if (file == nullptr || !file->Exists()) {
        if (file != nullptr) ZEL_LOGI("GL bin file [%s] is not existed!", file->path());
        library.messages.cacheMissing.Log(library.fileName);
        return false;
    }
    if (Result<Buffer<uint8_t>> bytes = file->Read(); bytes.ok()) {
        // The bytes move into the cache before parsing, because the slots will point into them and
        // must stay valid until LoadPrograms is done.
        cache.bytes = std::move(*bytes);
        const CacheVerdict verdict =
            ParseShaderCache(cache.bytes.span(), library, MakeDigestLine(request.sources), cache.slots);
        if (verdict == CacheVerdict::kUsable) return true;
        // Only a foreign verdict deletes the file; any other leaves it in place. The caller
        // compiles in both cases.
        if (verdict == CacheVerdict::kForeign) file->Remove();
    }
    library.messages.cacheUnusable.Log(library.fileName);
    return false;
}

ZelStatus LoadPrograms(Allocator& allocator, const ProgramRequest& request, const CacheSlots& slots,
                       Programs& programs) {
    const ProgramMessages& messages = request.library.messages;
    for (const ProgramSource& source : request.sources) {
        const int id = source.id;
        // One missing binary fails the whole load, so InitShaders compiles all the programs
        // instead of mixing the two origins.
        if (slots[id].binary.empty()) {
            messages.binaryMissing.Log(id);
            return ZEL_FAIL;
        }
        programs[id] = LoadBinaryProgram(allocator, id, slots[id], messages);
        if (!programs[id]) {
            ZEL_LOGE("Error creating shader %d!", id);
            return ZEL_FAIL;
        }
        ZEL_LOGI("Shader %d created ok", id);
    }
    return ZEL_OK;
}

ZelStatus CompilePrograms(Allocator& allocator, const ProgramRequest& request, Programs& programs) {
    const ProgramMessages& messages = request.library.messages;
    for (const ProgramSource& source : request.sources) {
        const int id = source.id;
        // Finds the first source with the same shader pointer, so texts are compared by address
        // and not by content. If ids 3 and 5, in that order, share a vertex shader, program 5 logs
        // 3 for it. The search cannot come up empty, since the source itself is in the list.
        const auto firstUser = [&](auto shader) {
            return std::ranges::find(request.sources, source.*shader, shader)->id;
        };
        messages.compiling.Log(id, firstUser(&ProgramSource::vertex), firstUser(&ProgramSource::fragment));
        programs[id] = CompileProgram(allocator, source, messages);
        if (!programs[id]) {
            ZEL_LOGE("Error creating shader:%d", id);
            messages.notCompiled.Log(id);
            return ZEL_FAIL;
        }
        messages.compiled.Log(id);
    }
    return ZEL_OK;
}

size_t BinaryLength(const Program& program) {
    GLint length = 0;
    glGetProgramiv(program.name(), GL_PROGRAM_BINARY_LENGTH, &length);
    return static_cast<size_t>(std::max(length, 0));
}

// The bytes of all records; none when the driver keeps a binary to itself.
std::optional<size_t> MeasureRecords(const Programs& programs) {
    size_t bytes = 0;
    for (int id = 0; id < kMaxPrograms; ++id) {
        if (!programs[id]) continue;
        const size_t length = BinaryLength(programs[id]);
        // A single program without a binary gives up the whole cache, since LoadPrograms would
        // fail on a file that lacks one.
        if (length == 0) {
            ZEL_LOGE("Shader #%d length is 0", id);
            return std::nullopt;
        }
        bytes += kRecordHeadBytes + PadToWord(length);
    }
    return bytes;
}

bool WriteRecords(const Programs& programs, const ProgramMessages& messages, std::span<uint8_t> room) {
    for (int id = 0; id < kMaxPrograms; ++id) {
        if (!programs[id]) continue;
        const size_t length = BinaryLength(programs[id]);
        const size_t recordBytes = kRecordHeadBytes + PadToWord(length);
        // MeasureRecords sized the room, so this is true only if the driver now reports longer
        // binaries than it did then.
        if (recordBytes > room.size()) return false;
        messages.binarySaved.Log(static_cast<int>(length), id);

        GLenum format = 0;
        GLsizei written = 0;
        glGetProgramBinary(programs[id].name(), static_cast<GLsizei>(length), &written, &format,
                           room.data() + kRecordHeadBytes);
        if (static_cast<size_t>(written) != length) return false;
        // The head is written after the binary because the format is known only once
        // glGetProgramBinary has returned.
        WriteRecordHead(id, length, format, room.data());
        room = room.subspan(recordBytes);
    }
    return true;
}

void WriteCache(Allocator& allocator, const ProgramRequest& request, const Programs& programs, CacheFile& file) {
    const std::optional<size_t> recordBytes = MeasureRecords(programs);
    if (!recordBytes) return;
    const DigestLine digest = MakeDigestLine(request.sources);
    // With an empty buffer this call only measures the text; the later call with the same
    // arguments fills it.
    const size_t textBytes = GetGlInfoText(request.library, digest, request.capabilities, {});

    // The file is laid out as head, text and records. GetGlInfoText asks for zeroed memory, which
    // also leaves the padding after each binary as zeros.
    Result<Buffer<uint8_t>> buffer =
        Buffer<uint8_t>::CreateZeroed(allocator, kCacheHeadBytes + textBytes + *recordBytes);
    if (!buffer.ok()) {
        ZEL_LOGE("Error saving OpenGL ZEL data: not enough memory!");
        return;
    }
    const std::span<uint8_t> bytes = buffer->span();
    WriteCacheHead(textBytes, bytes.data());
    GetGlInfoText(request.library, digest, request.capabilities, bytes.subspan(kCacheHeadBytes, textBytes));
    if (WriteRecords(programs, request.library.messages, bytes.last(*recordBytes))) file.Write(bytes);
}

GLint ReportMissing(GLint location, int id, const char* kind, const char* name) {
    if (location < 0) ZEL_LOGW("ZEL GL: shader:%d - %s %s not found", id, kind, name);
    return location;
}

}  // namespace

Result<ProgramSet> ProgramSet::InitShaders(Allocator& allocator, const ProgramRequest& request) {
    // With a programCount of 10, id 10 is refused. A count above kMaxPrograms is cut to it,
    // because programs_ has no more places.
    const int idLimit = std::min(request.library.programCount, kMaxPrograms);
    for (const ProgramSource& source : request.sources) {
        if (source.id < 0 || source.id >= idLimit) return ZEL_INVALID_ARG;
    }

    ProgramSet set;
    ZelStatus status = set.Make(allocator, request, request.regenerate);
    if (status != ZEL_OK) {
        if (request.retryWarning != nullptr) ZEL_LOGW("%s", request.retryWarning);
        // Forcing regeneration keeps a cached binary that the driver refused from being tried
        // again. A failed compilation gets this second attempt too.
        status = set.Make(allocator, request, true);
    }
    DiscardErrors();
    ZEL_TRY(status);
    return set;
}

ZelStatus ProgramSet::Make(Allocator& allocator, const ProgramRequest& request, bool regenerate) {
    // Drops the programs of a failed first attempt, so the second starts from an empty table.
    programs_ = {};
    Result<CacheFile> located = CacheFile::Locate(allocator, request.library, request.cacheDirectory);
    CacheFile* file = located.ok() ? &*located : nullptr;
    if (regenerate && file != nullptr) file->Remove();

    // A file that could not be removed is not read either.
    BinaryShaderCache cache;
    fromCache_ = ReadCache(regenerate ? nullptr : file, request, cache);
    if (fromCache_) return LoadPrograms(allocator, request, cache.slots, programs_);

    ZEL_TRY(CompilePrograms(allocator, request, programs_));
    // The outcome is not passed on: the compiled programs are usable whether or not they could be
    // cached.
    if (file != nullptr) WriteCache(allocator, request, programs_, *file);
    return ZEL_OK;
}

GLint ProgramSet::UniformLocation(int id, const char* name) const {
    return ReportMissing(glGetUniformLocation((*this)[id], name), id, "unifvar", name);
}

GLint ProgramSet::AttribLocation(int id, const char* name) const {
    return ReportMissing(glGetAttribLocation((*this)[id], name), id, "attrvar", name);
}

}  // namespace zel::gl
