#include "platform/pixel_store.h"

#include <span>

namespace zel::platform {
namespace {

// Alignment and row length come first; the others are 0 for plain rows.
constexpr GLenum kUnpackSettings[] = {GL_UNPACK_ALIGNMENT,   GL_UNPACK_ROW_LENGTH,   GL_UNPACK_SKIP_ROWS,
                                      GL_UNPACK_SKIP_PIXELS, GL_UNPACK_IMAGE_HEIGHT, GL_UNPACK_SKIP_IMAGES};
constexpr GLenum kPackSettings[] = {GL_PACK_ALIGNMENT, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS};

struct StateNames {
    std::span<const GLenum> settings;
    GLenum bufferTarget;
    GLenum bufferBinding;
};

// By direction.
constexpr StateNames kStateNames[] = {
    {kUnpackSettings, GL_PIXEL_UNPACK_BUFFER, GL_PIXEL_UNPACK_BUFFER_BINDING},
    {kPackSettings, GL_PIXEL_PACK_BUFFER, GL_PIXEL_PACK_BUFFER_BINDING},
};

void SetState(const StateNames& names, const std::array<GLint, 6>& settings, GLint buffer) {
    for (size_t i = 0; i < names.settings.size(); ++i) glPixelStorei(names.settings[i], settings[i]);
    glBindBuffer(names.bufferTarget, static_cast<GLuint>(buffer));
}

}  // namespace

ScopedPixelStore::ScopedPixelStore(Direction direction, int rowLength) : direction_(direction) {
    const StateNames& names = kStateNames[direction];
    for (size_t i = 0; i < names.settings.size(); ++i) glGetIntegerv(names.settings[i], &savedSettings_[i]);
    glGetIntegerv(names.bufferBinding, &savedBuffer_);
    SetState(names, {1, rowLength}, 0);
}

ScopedPixelStore::~ScopedPixelStore() {
    SetState(kStateNames[direction_], savedSettings_, savedBuffer_);
}

}  // namespace zel::platform
