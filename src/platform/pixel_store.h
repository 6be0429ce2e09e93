// Keeps the library's pixel transfers apart from the pixel-store state of the caller, whose context it may share.
#pragma once

#include <GLES3/gl3.h>

#include <array>

namespace zel::platform {

// While it lives, transfers use byte-aligned rows of `rowLength` texels (0: the transfer's own width) in client
// memory.
class ScopedPixelStore {
public:
    enum Direction { kUnpack, kPack };

    explicit ScopedPixelStore(Direction direction, int rowLength = 0);
    ScopedPixelStore(const ScopedPixelStore&) = delete;
    ScopedPixelStore& operator=(const ScopedPixelStore&) = delete;
    ~ScopedPixelStore();

private:
    Direction direction_;
    std::array<GLint, 6> savedSettings_ = {};
    GLint savedBuffer_ = 0;
};

}  // namespace zel::platform
