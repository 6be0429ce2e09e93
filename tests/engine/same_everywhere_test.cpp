// Real photographs give the same faces, points, categories and CPU-drawn bytes from run to run. With ZEL_DIGEST_FILE
// set, the test also writes their digests there, so that scripts/compare_targets.sh can hold the targets equal.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "photo/engine.h"
#include "support/photographs.h"

namespace zel {
namespace {

using photo::Engine;
using photo::Frame;

// 64-bit FNV-1a.
class Digest {
public:
    void Add(const void* bytes, size_t count) {
        // Each byte is mixed in before the multiplication, so the order of the bytes counts. The
        // product wraps at 64 bits, which is well defined for an unsigned value.
        for (size_t i = 0; i < count; ++i) value_ = (value_ ^ static_cast<const uint8_t*>(bytes)[i]) * 0x100000001B3;
    }
    template <typename T>
    void AddValue(const T& value) {
        // The raw bytes of the object are hashed, so T must have no padding; its unspecified bytes
        // could make equal values differ.
        Add(&value, sizeof value);
    }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 0xCBF29CE484222325;
};

photo::Look EveryEffect() {
    photo::Look look;
    look.face = photo::EveryFaceEffect(200);
    look.global = {.sksm = 200, .skto = 200, .sktoty = 1, .sl = 200, .sc = 200, .ctemp = 100, .deflash = 200};
    return look;
}

// One line: the name, the number of faces and the two digests.
std::string Describe(const char* name, const photo::Picture& picture) {
    const Frame original(picture);
    Engine engine(original, photo::kCpuStill);
    EXPECT_EQ(engine.Configure(EveryEffect()), ZEL_OK);
    Frame frame = original;
    EXPECT_EQ(engine.Process(frame), ZEL_OK);
    const std::vector<ZelFace> faces = engine.Faces();
    Digest found;
    for (const ZelFace& face : faces) {
        // The single fields go in one at a time as 32-bit numbers in a fixed order; changing that
        // order changes the digest even when the faces are the same.
        for (const int32_t field : {face.id, face.rect.x, face.rect.y, face.rect.width, face.rect.height, face.roll,
                                    face.yaw, face.pitch, face.category}) {
            found.AddValue(field);
        }
        for (const ZelRect& eye : face.eyes) found.AddValue(eye);
        for (const ZelPoint& point : face.points) found.AddValue(point);
    }
    Digest drawn;
    drawn.Add(frame.bytes().data(), frame.bytes().size());
    char line[160];
    // The digests are padded to 16 digits, so leading zeros are kept and lines can be compared as
    // text. The category is that of the first face, or -1 when there is none.
    std::snprintf(line, sizeof line, "%s: %zu faces, category %d, faces %016" PRIx64 ", pixels %016" PRIx64 "\n", name,
                  faces.size(), faces.empty() ? -1 : faces[0].category, found.value(), drawn.value());
    // Untouched pixels would also give equal digests in both runs, so the picture must really have
    // been drawn on.
    EXPECT_FALSE(frame == original) << name;
    return line;
}

TEST(SameEverywhere, PhotographsGiveTheSameFacesAndPixels) {
    std::string first, second;
    // Describe makes a new engine for each photograph, so the second pass repeats the whole work,
    // and state left over from the first would show as a difference.
    for (std::string* run : {&first, &second}) {
        *run += Describe("astronaut", test::Astronaut());
        *run += Describe("grace hopper", test::GraceHopper());
    }
    EXPECT_EQ(first, second);
    // Two runs that both find nothing would agree as well; this asks for the one face that is
    // known to be there.
    EXPECT_NE(first.find("astronaut: 1 faces"), std::string::npos) << first;
    // The comparison above does not stop the test, so the file is written even when the runs
    // differ, with the lines of the first.
    if (const char* path = std::getenv("ZEL_DIGEST_FILE")) {
        FILE* file = std::fopen(path, "w");
        ASSERT_NE(file, nullptr) << path;
        std::fputs(first.c_str(), file);
        std::fclose(file);
    }
    std::fputs(first.c_str(), stdout);
}

}  // namespace
}  // namespace zel
