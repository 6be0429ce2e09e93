// The downloader whose texture has a graphic buffer as its storage: the CPU reads what the GPU wrote, with no copy
// in between.
#pragma once

#include "gl/downloader.h"
#include "gl/egl_image.h"
#include "platform/graphic_buffer.h"

namespace zel::gl {

class GraphicBufferDownloader final : public TexDownloader {
public:
    explicit GraphicBufferDownloader(const DownloadSource& source) : TexDownloader("td.gb", source) {}

    [[nodiscard]] ZelStatus Init();

    // While locked, every further lock gives the same address.
    uint8_t* Lock(uint32_t usage) override;
    void Unlock() override;
    int stride() const override { return buffer_.stride(); }

private:
    ZelStatus Read(int plane, const ZelImage& image) override;
    const char* formatLogName() const override { return "td.gb.download"; }

    platform::GraphicBuffer buffer_;
    EglImage image_;
    uint8_t* locked_ = nullptr;
};

}  // namespace zel::gl
