// An allocator over a block of the caller's memory, for running the library without a system allocator.
#pragma once

#include <cstddef>

#include "common/allocator.h"

namespace zel::landmarks {

// First fit, without a lock. The heap lives inside the buffer; once released it hands out nothing more.
ZelStatus FfdCreateHeap(void* buffer, size_t size, Allocator** heap);

}  // namespace zel::landmarks
