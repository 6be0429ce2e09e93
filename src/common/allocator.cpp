#include "common/allocator.h"

#include <cstdlib>

namespace zel {

Allocator& MallocAllocator() {
    static constexpr AllocatorOps kOps = {
        .Release = [](Allocator* self) { return self; },
        .Alloc = [](Allocator*, size_t bytes) { return bytes == 0 ? nullptr : std::malloc(bytes); },
        .Free = [](Allocator*, void* block) { std::free(block); },
    };
    static constinit Allocator allocator{&kOps};
    return allocator;
}

}  // namespace zel
