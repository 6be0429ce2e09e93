// The binary shader cache: any bytes as the file of a library of two programs, which starts as an engine does. A file
// that is read is either taken whole, and left as it is, or else removed or replaced by a whole file of programs
// built from their code. A file that the reader takes has every record inside it, and its slots are those records.
//
// With ZEL_FUZZ_WRITE_SEED set to a directory, the fuzzer first compiles the two programs and leaves a true cache
// file there, to start a corpus.
#include <dlfcn.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

using Bytes = std::vector<uint8_t>;

// Stops the run, so that libFuzzer keeps the input.
void Require(bool promise) {
    if (!promise) __builtin_trap();
}

uint32_t WordAt(std::span<const uint8_t> file, size_t offset) {
    return file[offset] | uint32_t{file[offset + 1]} << 8 | uint32_t{file[offset + 2]} << 16 |
           uint32_t{file[offset + 3]} << 24;
}

// Where a program's binary lies in a file, as the layout puts it.
struct Record {
    size_t offset;
    size_t length;
    uint32_t format;
};

// The records of the file by program id, the last of an id counting; none unless every record lies inside the file
// and names a program of the library. Walked here on its own, apart from the reader.
constexpr size_t kTextLengthOffset = 32;
std::optional<std::map<int, Record>> WholeRecords(std::span<const uint8_t> file) {
    if (file.size() < zel::gl::kCacheHeadBytes) return std::nullopt;
    size_t at = zel::gl::kCacheHeadBytes + size_t{WordAt(file, kTextLengthOffset)};
    if (at > file.size()) return std::nullopt;
    std::map<int, Record> records;
    while (at < file.size()) {
        if (file.size() - at < zel::gl::kRecordHeadBytes) return std::nullopt;
        const uint32_t id = WordAt(file, at);
        const size_t length = WordAt(file, at + 4);
        const size_t binary = at + zel::gl::kRecordHeadBytes;
        if (id >= static_cast<uint32_t>(kLibrary.programCount) || length > file.size() - binary) return std::nullopt;
        records[static_cast<int>(id)] = {binary, length, WordAt(file, at + 8)};
        at = binary + zel::gl::PadToWord(length);
    }
    return records;
}

// What the reader makes of the file: a file that it takes is whole, and every slot is the last record of its id.
bool ParsesAs(std::span<const uint8_t> file, const zel::gl::DigestLine& digest, bool complete) {
    zel::gl::CacheSlots slots;
    if (zel::gl::ParseShaderCache(file, kLibrary, digest, slots) != zel::gl::CacheVerdict::kUsable) return false;
    const std::optional<std::map<int, Record>> records = WholeRecords(file);
    Require(records.has_value());
    for (int id = 0; id < zel::gl::kMaxPrograms; ++id) {
        const zel::gl::CacheSlot& slot = slots[id];
        const auto record = records->find(id);
        if (record == records->end()) {
            Require(slot.binary.empty());
            continue;
        }
        Require(slot.format == record->second.format && slot.binary.size() == record->second.length);
        Require(slot.binary.empty() || slot.binary.data() == file.data() + record->second.offset);
    }
    if (!complete) return true;
    return std::ranges::all_of(kSources, [&](const auto& source) { return !slots[source.id].binary.empty(); });
}

// A directory of this process's own, in which the input stands as the library's cache file. Removed at exit.
class CacheDirectory {
public:
    CacheDirectory() {
        std::string name = (std::filesystem::temp_directory_path() / "shader_cache_fuzzer.XXXXXX").string();
        // mkdtemp turns the six X into a name of its own.
        if (mkdtemp(name.data()) == nullptr) std::abort();
        path_ = name;
    }
    ~CacheDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }

    // Leaves it empty for the next input.
    void Empty() const {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directory(path_);
    }

private:
    std::filesystem::path path_;
};

std::optional<Bytes> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* directory = std::getenv("ZEL_FUZZ_WRITE_SEED")) WriteSeed(directory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const zel::gl::DigestLine digest = zel::gl::MakeDigestLine(kSources);
    const std::span<const uint8_t> input(data, size);
    const bool usable = ParsesAs(input, digest, false);
    if (!StartGl()) return 0;

    static const CacheDirectory cacheDirectory;
    const std::filesystem::path& directory = cacheDirectory.path();
    const std::filesystem::path path = directory / kLibrary.fileName;
    WriteFile(path, input);
    const zel::Result<zel::gl::ProgramSet> set = zel::gl::ProgramSet::InitShaders(
        zel::MallocAllocator(), {.library = kLibrary, .sources = kSources, .cacheDirectory = directory.c_str()});
    Require(set.ok());
    for (const zel::gl::ProgramSource& source : kSources) Require((*set)[source.id] != 0);

    const std::optional<Bytes> left = ReadFile(path);
    if (set->fromCache()) {
        // Taken: it held every program, and it stays as it was.
        Require(usable && ParsesAs(input, digest, true));
        Require(left && std::ranges::equal(*left, input));
    } else {
        // Built from code: the file was written anew, whole, with every program.
        Require(left && ParsesAs(*left, digest, true));
    }
    cacheDirectory.Empty();
    return 0;
}
