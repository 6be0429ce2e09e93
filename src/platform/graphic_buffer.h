// Pixel memory that both the CPU and the GPU reach.
//
// This platform cannot share CPU memory with the GPU, so a buffer is a hidden texture plus a shadow in CPU memory,
// which is read at a read lock and uploaded when a write lock ends. Every call therefore needs the context that was
// current at Allocate; none of them changes GL state.
#pragma once

#include <EGL/egl.h>

#include <cstddef>
#include <cstdint>

namespace zel::platform {

enum class PixelFormat { kRgba8888 = 1, kRgb888 = 3 };

// Usage bits, declared at allocation and asked for at a lock.
inline constexpr uint32_t kUsageCpuRead = 0x3;
inline constexpr uint32_t kUsageCpuWrite = 0x30;
inline constexpr uint32_t kUsageTexture = 0x100;
inline constexpr uint32_t kUsageRenderTarget = 0x200;

// What eglCreateImageKHR takes to make an image of a buffer.
struct NativeBuffer {
    EGLContext context;
    EGLenum target;
    EGLClientBuffer buffer;
};

class GraphicBuffer {
public:
    GraphicBuffer() = default;
    GraphicBuffer(GraphicBuffer&& other) noexcept { Swap(other); }
    GraphicBuffer& operator=(GraphicBuffer&& other) noexcept {
        Swap(other);
        return *this;
    }
    ~GraphicBuffer();

    // Gives the buffer new storage. Returns 0 or a negated errno value.
    [[nodiscard]] int Allocate(int width, int height, PixelFormat format, uint32_t usage);

    // Gives the CPU the pixels until Unlock. `usage` must have been declared; a lock that does not read sees what
    // the CPU saw last. Returns 0 or a negated errno value.
    [[nodiscard]] int Lock(uint32_t usage, uint8_t** pixels);
    void Unlock();

    NativeBuffer nativeBuffer() const;
    int stride() const { return stride_; }  // in pixels; always more than the width
    int pixelBytes() const { return format_ == PixelFormat::kRgb888 ? 3 : 4; }
    size_t rowBytes() const { return static_cast<size_t>(stride_) * pixelBytes(); }  // a multiple of 16

private:
    void Swap(GraphicBuffer& other);
    bool ReadTexture();
    void WriteTexture();

    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    PixelFormat format_ = PixelFormat::kRgba8888;
    uint32_t declaredUsage_ = 0;
    uint32_t lockUsage_ = 0;  // 0 while unlocked
    uint32_t texture_ = 0;
    uint32_t framebuffer_ = 0;  // reads the texture; made at the first read lock
    uint8_t* shadow_ = nullptr;
};

}  // namespace zel::platform
