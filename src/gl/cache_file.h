// The place of a binary shader cache on storage. Every failure is logged.
#pragma once

#include <cstdint>
#include <span>

#include "common/allocator.h"
#include "common/status.h"
#include "gl/program_library.h"

namespace zel::gl {

class CacheFile {
public:
    // In `directory` or, when that is null or empty, in the library's default directory on the SD card.
    // -5 without an SD card.
    static Result<CacheFile> Locate(Allocator& allocator, const ProgramLibrary& library, const char* directory);

    const char* path() const { return path_.data(); }
    bool Exists() const;

    Result<Buffer<uint8_t>> Read() const;
    void Remove() const;

    // Makes the directory if need be and replaces the file in one step, so that no reader ever sees a part of it.
    void Write(std::span<const uint8_t> bytes);

private:
    CacheFile(Allocator& allocator, Buffer<char> path) : allocator_(&allocator), path_(std::move(path)) {}

    bool MakeDirectories();
    bool Replace(std::span<const uint8_t> bytes) const;

    Allocator* allocator_;
    Buffer<char> path_;
};

}  // namespace zel::gl
