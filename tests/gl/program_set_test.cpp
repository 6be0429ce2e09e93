/*
 * Runs ProgramSet::InitShaders on a small library of two programs and checks what gets compiled,
 * what reaches the disk and when that file is taken again. A first Init in an empty directory
 * compiles and writes the cache, a second one loads it; fromCache() and the count of compiled
 * shaders tell the two apart. The helpers address the file by byte offset: a head of 36 bytes, a
 * text, then one record per program. Tests of the file itself use ShaderCache, which skips them
 * where the driver gives no binaries.
 */
#include "gl/program_set.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "gl/cache_format.h"
#include "gl/shaders.h"
#include "glsupport/gl_test.h"
#include "support/counting_allocator.h"

namespace zel::gl {
namespace {

namespace fs = std::filesystem;

enum ProgramId { kToYuv = 0, kToRgb = 2 };

constexpr ProgramLibrary kLibrary = {"Test library v.1", "test.bin", "/.qz/test", 3};
// Id 2 stands before id 0 here, while the file must hold id 0 first, so a writer that merely
// followed this list would be noticed.
constexpr ProgramSource kSources[] = {
    {kToRgb, shaders::kQuadVert, shaders::kToRgbFrag},
    {kToYuv, shaders::kQuadVert, shaders::kToYuvFrag},
};

// A missing file reads as an empty string, since the iterator of a stream that failed to open is
// at its end at once.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

uint32_t WordAt(const std::string& bytes, size_t offset) {
    uint32_t word = 0;
    std::memcpy(&word, &bytes.at(offset), 4);
    return word;
}

void SetWord(std::string& bytes, size_t offset, uint32_t word) {
    std::memcpy(&bytes.at(offset), &word, 4);
}

// The word at 32 is the length of the text, which starts right behind it at 36. With a text of 400
// bytes the first record starts at 436.
size_t FirstRecord(const std::string& file) {
    return 36 + WordAt(file, 32);
}

// A record has 12 bytes of id, binary length and binary format, at offsets 0, 4 and 8, and then
// the padded binary.
size_t SecondRecord(const std::string& file) {
    return FirstRecord(file) + 12 + PadToWord(WordAt(file, FirstRecord(file) + 4));
}

std::vector<uint8_t> Convert(GLuint program, const std::vector<uint8_t>& rgba) {
    const Size size = {static_cast<int>(rgba.size() / 4), 1};
    const Result<Texture> target = CreateTexture(size, GL_RGBA, GL_NEAREST);
    // Made after the target because creating a texture leaves it bound, and the draw samples
    // whatever is bound. In the other order the program would read the texture it draws to.
    const Texture source = test::MakeTexture(size, GL_RGBA, rgba);
    const Framebuffer framebuffer = Framebuffer::Generate();
    bindToFBO(framebuffer.name(), target->name());
    glViewport(0, 0, size.width, size.height);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return test::ReadTexture(target->name(), size);
}

void ExpectWorking(const Result<ProgramSet>& programs) {
    ASSERT_TRUE(programs.ok());
    const std::vector<uint8_t> rgb = {200, 150, 120, 255, 90, 90, 90, 255, 10, 200, 240, 255};
    const std::vector<uint8_t> yuv = Convert((*programs)[kToYuv], rgb);
    // Full-range values: 200, 150, 120 has a luma of 0.299 * 200 + 0.587 * 150 + 0.114 * 120 =
    // 161.5, stored as 162, and the grey pixel gets the neutral chroma 128.
    EXPECT_EQ(yuv, (std::vector<uint8_t>{162, 105, 155, 255, 90, 128, 128, 255, 148, 180, 30, 255}));
    const std::vector<uint8_t> back = Convert((*programs)[kToRgb], yuv);
    // The YUV bytes are already rounded, so the way back may miss by one.
    for (size_t i = 0; i < rgb.size(); ++i) EXPECT_NEAR(back[i], rgb[i], 1);
}

class Programs : public test::GlTest {
protected:
    // Needs the context from SetUp to be current, for the capabilities. An empty directory stands
    // for the default place on the SD card.
    Result<ProgramSet> Init(const std::string& directory, std::span<const ProgramSource> sources = kSources) {
        return ProgramSet::InitShaders(allocator_, {kLibrary, sources, directory.c_str(), QueryGlCapabilities()});
    }

    test::CountingAllocator allocator_;
};

// For tests that need a driver that hands out its binaries.
class ShaderCache : public Programs {
protected:
    // A skip in SetUp keeps the test body from running, but TearDown still runs and removes the
    // directory.
    void SetUp() override {
        Programs::SetUp();
        if (!test::DriverGivesProgramBinaries()) GTEST_SKIP() << "the driver has no binary format";
    }

    fs::path path() const { return fs::path(cacheDirectory()) / kLibrary.fileName; }
};

TEST_F(Programs, WorkWithoutAPlaceForTheCache) {
    // A regular file as the parent makes it impossible to create the directory, whatever rights
    // the test runs with.
    std::ofstream(cacheDirectory() + "/file") << "not a directory";
    const Result<ProgramSet> programs = Init(cacheDirectory() + "/file/cache");
    ExpectWorking(programs);
    EXPECT_EQ((*programs)[1], 0u);
    EXPECT_GE(programs->UniformLocation(kToYuv, "u_Source"), 0);
    EXPECT_EQ(programs->AttribLocation(kToYuv, "a_Missing"), -1);
}

TEST_F(Programs, FailWhenOneDoesNotCompileOrLink) {
    // The first text fails to compile. The second is a proper shader by itself, but reads an input
    // `v` that the vertex shader has to supply, which is only found out when linking.
    for (const char* fragment : {"nonsense",
                                 "#version 300 es\nprecision lowp float; in vec4 v; out vec4 c; "
                                 "void main() { c = v; }"}) {
        const ProgramSource sources[] = {kSources[0], {1, shaders::kQuadVert, fragment}};
        EXPECT_EQ(Init(cacheDirectory(), sources).status(), ZEL_FAIL);
        EXPECT_TRUE(fs::is_empty(cacheDirectory()));
    }
}

TEST_F(ShaderCache, ASecondStartCompilesNothing) {
    // Neither directory exists yet, so Init has to create both levels. Each name is long but
    // within the usual limit of 255 bytes; together they pass 400.
    const std::string directory = cacheDirectory() + "/" + std::string(200, 'a') + "/" + std::string(200, 'b');
    const int before = test::CompiledShaderCount();
    EXPECT_FALSE(Init(directory)->fromCache());
    // Two programs with a vertex and a fragment shader each; the vertex shader they share is
    // compiled for both.
    EXPECT_EQ(test::CompiledShaderCount(), before + 4);
    const std::string file = ReadFile(directory + "/test.bin");

    ExpectWorking(Init(directory));
    EXPECT_EQ(test::CompiledShaderCount(), before + 4);
    EXPECT_EQ(std::distance(fs::directory_iterator(directory), {}), 1);

    // The explicit length 16 is needed because the literal contains zero bytes, at which the
    // string would otherwise end.
    EXPECT_EQ(file.substr(0, 32), std::string("QZ_GL_INFO\0\0\0\0\0\1", 16) + std::string(16, '\0'));
    EXPECT_TRUE(file.substr(36).starts_with("Test library v.1\r\nGenerated at: 2"));
    EXPECT_LT(file.find("precision:highf:23"), FirstRecord(file));
    EXPECT_EQ(FirstRecord(file) % 4, 0u);
    EXPECT_EQ(WordAt(file, FirstRecord(file)), kToYuv);
    EXPECT_EQ(WordAt(file, SecondRecord(file)), kToRgb);
}

TEST_F(ShaderCache, OtherShaderCodeIsAMiss) {
    // Ids and shader texts are those of kSources, only paired the other way. A cache matched by id
    // alone would pass here and then convert in the wrong direction.
    const ProgramSource swapped[] = {{kToRgb, shaders::kQuadVert, shaders::kToYuvFrag},
                                     {kToYuv, shaders::kQuadVert, shaders::kToRgbFrag}};
    ASSERT_TRUE(Init(cacheDirectory(), swapped).ok());
    ExpectWorking(Init(cacheDirectory()));
}

TEST_F(ShaderCache, ABadFileIsRebuilt) {
    // Each entry spoils one place of a good file. The two huge lengths would wrap in 32-bit sums:
    // 0xFFFFFFF0 + 36 gives 20, and 0xFFFFFFFD rounded up to a multiple of 4 gives 0, so both
    // could seem to fit.
    const std::pair<const char*, std::function<void(std::string&)>> damages[] = {
        {"empty", [](std::string& file) { file.clear(); }},
        {"signature", [](std::string& file) { file[10] = 'X'; }},
        {"encrypted", [](std::string& file) { file[16] = 1; }},
        {"banner", [](std::string& file) { file[40] ^= 1; }},
        {"text length", [](std::string& file) { SetWord(file, 32, 0xFFFFFFF0); }},
        {"id", [](std::string& file) { SetWord(file, SecondRecord(file), 3); }},
        {"record length", [](std::string& file) { SetWord(file, FirstRecord(file) + 4, 0xFFFFFFFD); }},
        {"binary format", [](std::string& file) { SetWord(file, SecondRecord(file) + 8, 7); }},
        {"binary", [](std::string& file) { file[SecondRecord(file) + 100] ^= 1; }},
        {"missing record", [](std::string& file) { file.resize(SecondRecord(file)); }},
    };
    ASSERT_TRUE(Init(cacheDirectory()).ok());
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        std::string file = ReadFile(path());
        damage(file);
        // The temporary stream is closed at the end of this statement, so Init already sees the
        // whole file.
        std::ofstream(path(), std::ios::binary) << file;
        const Result<ProgramSet> programs = Init(cacheDirectory());
        ASSERT_TRUE(programs.ok());
        EXPECT_FALSE(programs->fromCache());
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
        // The rebuilt file must load, which also hands the next round an undamaged file to spoil.
        EXPECT_TRUE(Init(cacheDirectory())->fromCache());
    }
}

TEST_F(ShaderCache, NoTruncatedFileGivesBytesBeyondItsEnd) {
    ASSERT_TRUE(Init(cacheDirectory()).ok());
    const std::string file = ReadFile(path());
    for (size_t length = 0; length < file.size(); ++length) {
        // A copy of exactly `length` bytes, so that its last byte is the end of the file. The
        // slots point into it and must not outlive it.
        const std::vector<uint8_t> bytes(file.begin(), file.begin() + length);
        CacheSlots slots;
        if (ParseShaderCache(bytes, kLibrary, MakeDigestLine(kSources), slots) != CacheVerdict::kUsable) continue;
        for (const CacheSlot& slot : slots) {
            if (slot.binary.empty()) continue;
            ASSERT_LE(&slot.binary.back(), &bytes.back()) << length;
        }
    }
}

TEST_F(ShaderCache, DefaultsToTheFirstSdCardThatExists) {
    fs::create_directories(cacheDirectory() + "/storage/sdcard");
    fs::create_directories(cacheDirectory() + "/storage/sdcard0");
    // Read from the environment of the whole process, hence the unsetenv below.
    setenv("ZEL_STORAGE_PREFIX", cacheDirectory().c_str(), 1);
    EXPECT_FALSE(Init("")->fromCache());
    EXPECT_TRUE(Init("")->fromCache());
    // The file was good enough to load just before, so only `regenerate` can cause this miss.
    EXPECT_FALSE(ProgramSet::InitShaders(allocator_, {.library = kLibrary, .sources = kSources, .regenerate = true})
                     ->fromCache());
    unsetenv("ZEL_STORAGE_PREFIX");
    EXPECT_TRUE(fs::exists(cacheDirectory() + "/storage/sdcard/.qz/test/test.bin"));
}

TEST_F(ShaderCache, LackOfMemoryOnlyCostsTheCache) {
    for (const bool warm : {false, true}) {
        // Fails the first request, then the second and so on, until a run ends without reaching
        // the failing one. With three requests, rounds 0 to 2 fail one and round 3 ends the loop.
        // The test for 0 starts the loop whatever the last run left in hasFailed().
        for (long request = 0; request == 0 || allocator_.hasFailed(); ++request) {
            if (!warm) fs::remove(path());
            allocator_.FailAt(request);
            EXPECT_TRUE(Init(cacheDirectory()).ok());
        }
    }
}

}  // namespace
}  // namespace zel::gl
