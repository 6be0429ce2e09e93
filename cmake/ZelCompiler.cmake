# Language level, warnings, instruction set and sanitizers of every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

find_program(ZEL_CCACHE ccache)
if(ZEL_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
                                    ${ZEL_CCACHE})
endif()

add_compile_options(-Wall -Wextra -Wshadow -Wno-missing-field-initializers $<$<BOOL:${ZEL_WERROR}>:-Werror>)
# No fused multiply-add: every target must give the same pixels.
add_compile_options(-ffp-contract=off -fno-math-errno -ffunction-sections -fdata-sections)
add_link_options(LINKER:--gc-sections)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    include(CheckCXXSourceRuns)
    if(NOT CMAKE_CROSSCOMPILING)
        check_cxx_source_runs("int main() { return !__builtin_cpu_supports(\"avx2\"); }" ZEL_HOST_HAS_AVX2)
    endif()
    if(ZEL_HOST_HAS_AVX2)
        set(default_arch x86-64-v3)
    else()
        set(default_arch x86-64-v2)
    endif()
    set(ZEL_X86_ARCH ${default_arch} CACHE STRING "Value of -march on x86-64")
    add_compile_options(-march=${ZEL_X86_ARCH})
    add_compile_definitions(HWY_DISABLE_PCLMUL_AES)
endif()
# Highway is used from its headers alone: its debug checks would call into its library, which is not linked.
add_compile_definitions(HWY_COMPILE_ONLY_STATIC HWY_IS_DEBUG_BUILD=0)

if(ZEL_SANITIZERS)
    set(CMAKE_CXX_FLAGS_RELEASE "-O1 -g1")  # Assertions stay on.
    add_compile_options(-fsanitize=${ZEL_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${ZEL_SANITIZERS})
endif()

find_package(Threads REQUIRED)
