#include "cpudraw/effects/spotlight/lzw.h"

namespace zel::cpudraw {
namespace {

class CodeReader {
public:
    explicit CodeReader(std::span<const uint8_t> stream) : rest_(stream) {}

    bool exhausted() const { return rest_.empty() && bitCount_ <= 0; }

    // Bits past the end are 0.
    uint32_t Read(int width) {
        for (; bitCount_ < width && !rest_.empty(); bitCount_ += 8, rest_ = rest_.subspan(1))
            bits_ = bits_ << 8 | rest_[0];
        bitCount_ -= width;
        return (bitCount_ >= 0 ? bits_ >> bitCount_ : bits_ << -bitCount_) & ((1u << width) - 1);
    }

private:
    std::span<const uint8_t> rest_;
    uint32_t bits_ = 0;
    int bitCount_ = 0;
};

// A string of the dictionary is a stretch of the output: what one code gave, and the first byte of the next.
struct Stretch {
    uint32_t start;
    uint32_t length;
};

}  // namespace

Result<size_t> DecodeLzw(Allocator& allocator, std::span<const uint8_t> stream, std::span<uint8_t> output) {
    ZEL_TRY_ASSIGN(const Buffer<Stretch> strings, Buffer<Stretch>::Create(allocator, kLzwCodeCount));
    uint32_t pending = kLzwFirstString;
    uint32_t written = 0;
    for (CodeReader reader(stream); !reader.exhausted();) {
        const uint32_t code = reader.Read(LzwCodeWidth(pending));
        if (code == kLzwEndCode) return size_t{written};
        if (code == kLzwClearCode) {
            pending = kLzwFirstString;
            continue;
        }
        if (code >= pending || pending == kLzwCodeCount) return ZEL_FAIL;

        const bool isByte = code < kLzwClearCode;
        const uint32_t length = isByte ? 1 : strings[code].length;
        if (length > output.size() - written) return ZEL_FAIL;
        // Byte by byte: the newest string ends with the first byte that is written here.
        for (uint32_t i = 0; i < length; ++i) {
            output[written + i] = isByte ? static_cast<uint8_t>(code) : output[strings[code].start + i];
        }
        strings[pending++] = {written, length + 1};
        written += length;
    }
    return ZEL_FAIL;
}

}  // namespace zel::cpudraw
