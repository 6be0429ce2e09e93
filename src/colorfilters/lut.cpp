// effect_tables.bin holds the tables of the effects in order, without that of effect 16. tools/tuning_generator makes
// it.
#include "colorfilters/lut.h"

#include <algorithm>

#include "common/log.h"
#include "gl/errors.h"
#include "gl/texture.h"

namespace zel {
std::span<const uint8_t> BuiltInColorTables();
}

namespace zel::colorfilters {

// Effects after the one left out of the file move down by one table: 15 stays 15, 17 reads table
// 16 and 21 reads table 20.
TableBytes CfEffectLut(int effect) {
    const int table =
        effect == kRepeatingColorEffect ? kRepeatedColorEffect : effect - (effect > kRepeatingColorEffect);
    return BuiltInColorTables().subspan(table * sizeof(ColorTable)).first<sizeof(ColorTable)>();
}

ZelStatus CfLutTexture::CreateTexture3D(TableBytes table) {
    // Before the first load the copy holds zeros, so without the test of the texture a table of
    // zeros would pass as loaded.
    if (texture_ && std::ranges::equal(table, loaded_)) return ZEL_OK;

    gl::LogErrors("before CreateTexture3D");
    gl::Texture texture = gl::GenerateTexture(GL_TEXTURE_3D, GL_LINEAR);
    const gl::ScopedPixelStore store(gl::ScopedPixelStore::kUnpack);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGB, kColorTableSide, kColorTableSide, kColorTableSide, 0, GL_RGB,
                 GL_UNSIGNED_BYTE, table.data());
    const auto report = [](GLenum error) { ZEL_LOGE("%s: failed with error=%u", "CreateTexture3D", error); };
    if (gl::DrainErrors(report) != GL_NO_ERROR) return ZEL_FAIL;

    // The old texture and its copy are replaced only after the upload succeeded, so a failure
    // leaves the previous table in use and the two in step.
    texture_ = std::move(texture);
    std::ranges::copy(table, loaded_.begin());
    return ZEL_OK;
}

}  // namespace zel::colorfilters
