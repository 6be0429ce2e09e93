// The library's memory manager: an allocator over memory that someone else owns.
#pragma once

#include <cstddef>

#include "common/allocator.h"

namespace zel::facedetect {

inline constexpr size_t kMinHeapBytes = 1024;

// The heap keeps its own record inside `buffer` and hands out blocks aligned to 8 bytes. Small blocks gather at the top
// and large ones at the bottom, so that short-lived records do not cut up the room for images.
Result<Allocator*> EtCreateHeap(void* buffer, size_t size);

}  // namespace zel::facedetect
