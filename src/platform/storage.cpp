#include "platform/storage.h"

#include <cstdlib>

namespace zel::platform {

const char* StoragePrefix() {
    const char* prefix = secure_getenv("ZEL_STORAGE_PREFIX");
    return prefix != nullptr ? prefix : "";
}

std::span<const char* const> StorageRoots() {
    static constexpr const char* kRoots[] = {"/sdcard", "/storage/sdcard", "/storage/sdcard0"};
    return kRoots;
}

}  // namespace zel::platform
