/*
 * Checks the bytes of a cache against the running library and maps them to programs, and writes
 * the fixed fields for a new one. ParseShaderCache tests signature, text length, banner, encrypted
 * flag and digest in that order, and only then lets ParseRecords walk the binaries. The slots are
 * views into the caller's bytes, not copies, so those bytes must outlive them. The line from
 * MakeDigestLine is searched for verbatim, so the information text has to contain exactly that
 * line.
 */
#include "gl/cache_format.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/log.h"

namespace zel::gl {
namespace {

constexpr char kSignature[] = "QZ_GL_INFO";
constexpr size_t kMarkerOffset = 15;
constexpr size_t kEncryptedOffset = 16;
constexpr size_t kTextLengthOffset = 32;

constexpr size_t kRecordIdOffset = 0;
constexpr size_t kRecordLengthOffset = 4;
constexpr size_t kRecordFormatOffset = 8;

// Each byte is widened to unsigned before its shift, as a byte of 0x80 or more shifted by 24 would
// not fit a signed int. The bytes 24 01 00 00 (hex) give 0x124, or 292.
uint32_t LoadWord(const uint8_t* bytes) {
    return bytes[0] | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

void StoreWord(uint32_t word, uint8_t* bytes) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

// 64-bit FNV-1a.
class Digest {
public:
    void Add(uint8_t byte) { value_ = (value_ ^ byte) * 0x100000001B3; }
    void AddText(std::string_view text) {
        for (const char character : text) Add(static_cast<uint8_t>(character));
        // The closing zero marks where a text ends. Without it "ab" then "c" would hash like "a"
        // then "bc".
        Add(0);
    }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 0xCBF29CE484222325;
};

bool HasBanner(std::string_view text, const char* banner) {
    const size_t lineEnd = text.find("\r\n");
    if (lineEnd == std::string_view::npos) {
        ZEL_LOGE("QZ GL version is not existed !\n");
        return false;
    }
    // Comparing lengths first makes the prefix test below an exact match; alone it would accept a
    // first line that merely begins with the banner.
    if (lineEnd != std::strlen(banner)) {
        ZEL_LOGE("QZ GL version is not matched, string length is different !\n");
        return false;
    }
    if (!text.starts_with(banner)) {
        ZEL_LOGE("QZ GL version is not matched, old: (%.*s) new: (%s) !\n", static_cast<int>(lineEnd), text.data(),
                 banner);
        return false;
    }
    return true;
}

CacheVerdict ParseRecords(std::span<const uint8_t> records, int programCount, CacheSlots& slots) {
    // Ids index the slots directly, so the limit may exceed neither the library's programs nor the
    // array.
    const auto idLimit = static_cast<uint32_t>(std::min(programCount, kMaxPrograms));
    while (!records.empty()) {
        if (records.size() < kRecordHeadBytes) return CacheVerdict::kDamaged;
        const uint32_t id = LoadWord(&records[kRecordIdOffset]);
        const uint32_t length = LoadWord(&records[kRecordLengthOffset]);
        const uint32_t format = LoadWord(&records[kRecordFormatOffset]);
        records = records.subspan(kRecordHeadBytes);
        if (id >= idLimit || length > records.size()) {
            ZEL_LOGE("QZ GL shader index is out of scope, index=%d shader id=%d!\n", static_cast<int>(id),
                     static_cast<int>(id));
            return CacheVerdict::kDamaged;
        }
        // A repeated id overwrites the earlier slot. Slots filled before a damaged record stay
        // filled, which is why the verdict decides whether they count.
        slots[id] = {format, records.first(length)};
        // A 5-byte binary takes 8 bytes with its padding. The minimum lets the last record end
        // without padding, where subspan would otherwise run past the end.
        records = records.subspan(std::min(PadToWord(length), records.size()));
    }
    return CacheVerdict::kUsable;
}

}  // namespace

DigestLine MakeDigestLine(std::span<const ProgramSource> sources) {
    Digest digest;
    for (const ProgramSource& source : sources) {
        // Ids and texts are hashed in sequence, so reordering the sources changes the digest too.
        digest.Add(static_cast<uint8_t>(source.id));
        digest.AddText(source.vertex);
        digest.AddText(source.fragment);
    }
    DigestLine line = {};
    std::snprintf(line.data(), line.size(), "Shader digest: %016" PRIx64 "\r\n", digest.value());
    return line;
}

CacheVerdict ParseShaderCache(std::span<const uint8_t> file, const ProgramLibrary& library, const DigestLine& digest,
                              CacheSlots& slots) {
    slots = {};
    if (file.size() < kCacheHeadBytes || std::memcmp(file.data(), kSignature, sizeof(kSignature)) != 0) {
        ZEL_LOGE("QZ GL INFO header missing !\n");
        return CacheVerdict::kForeign;
    }
    const std::span<const uint8_t> body = file.subspan(kCacheHeadBytes);
    const uint32_t textBytes = LoadWord(&file[kTextLengthOffset]);
    // Must precede the view and the subspan below, which both trust this length.
    if (textBytes > body.size()) return CacheVerdict::kDamaged;

    const std::string_view text(reinterpret_cast<const char*>(body.data()), textBytes);
    if (!HasBanner(text, library.banner)) return CacheVerdict::kForeign;
    if (file[kEncryptedOffset] == 1) {
        ZEL_LOGE("QZ GL binary shader is encrypted!\n");
        return CacheVerdict::kForeign;
    }
    if (text.find(digest.data()) == std::string_view::npos) {
        ZEL_LOGE("QZ GL shader digest is not matched !\n");
        return CacheVerdict::kForeign;
    }
    return ParseRecords(body.subspan(textBytes), library.programCount, slots);
}

void WriteCacheHead(size_t textBytes, uint8_t* file) {
    std::memcpy(file, kSignature, sizeof(kSignature));
    // The encrypted flag and the other gaps are not written here; they are zero because the
    // caller's memory is.
    file[kMarkerOffset] = 1;
    StoreWord(static_cast<uint32_t>(textBytes), file + kTextLengthOffset);
}

void WriteRecordHead(int id, size_t binaryBytes, uint32_t format, uint8_t* record) {
    StoreWord(static_cast<uint32_t>(id), record + kRecordIdOffset);
    StoreWord(static_cast<uint32_t>(binaryBytes), record + kRecordLengthOffset);
    StoreWord(format, record + kRecordFormatOffset);
}

}  // namespace zel::gl
