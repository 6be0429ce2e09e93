// Makes one GL program, from its code or from its binary. A failure is logged and gives an empty program.
#pragma once

#include "common/allocator.h"
#include "gl/cache_format.h"
#include "gl/objects.h"
#include "gl/program_library.h"

namespace zel::gl {

Program CompileProgram(Allocator& allocator, const ProgramSource& source, const ProgramMessages& messages);

// A binary that the driver rejects leaves no GL error pending.
Program LoadBinaryProgram(Allocator& allocator, int id, const CacheSlot& slot, const ProgramMessages& messages);

}  // namespace zel::gl
