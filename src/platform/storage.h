// Where the device keeps its external storage.
#pragma once

#include <span>

namespace zel::platform {

// The directory in which the device's file system lies: empty on a device; on a development machine the value of
// ZEL_STORAGE_PREFIX, so that it can stand in for one with an SD card.
const char* StoragePrefix();

// Where an SD card may be mounted below the prefix, in order of preference.
std::span<const char* const> StorageRoots();

}  // namespace zel::platform
