# The few kinds of target that the project is made of.

# zel_add_subfolders(<parent> [EXCEPT <name>...])
#
# Adds every folder below `parent` that has a CMakeLists.txt.
function(zel_add_subfolders parent)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "EXCEPT")
    cmake_path(ABSOLUTE_PATH parent NORMALIZE)
    file(GLOB lists CONFIGURE_DEPENDS ${parent}/*/CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        cmake_path(GET folder FILENAME name)
        if(NOT name IN_LIST ARG_EXCEPT)
            add_subdirectory(${folder})
        endif()
    endforeach()
endfunction()

# zel_add_library(<name> [DEPENDS <library>...] [EXCLUDE <regex>])
#
# One folder of src/: every .cpp below it becomes the object library `<name>_objects`. Others link `zel::<name>`,
# which brings those objects and the objects of all that they depend on.
function(zel_add_library name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "EXCLUDE" "DEPENDS")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX ${ARG_EXCLUDE})
    endif()
    add_library(${name}_objects OBJECT ${sources})
    target_include_directories(${name}_objects PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name}_objects PUBLIC ${ARG_DEPENDS})

    add_library(zel_${name} INTERFACE)
    target_link_libraries(zel_${name} INTERFACE ${name}_objects $<TARGET_OBJECTS:${name}_objects>)
    add_library(zel::${name} ALIAS zel_${name})
endfunction()

# zel_embed(<name> <function> <file>)
#
# Makes a file read-only data of the library `<name>`. Its code declares, in namespace zel,
#     std::span<const uint8_t> <function>();
# The bytes are aligned to 64 and followed by a zero that the span does not count.
function(zel_embed name function file)
    cmake_path(ABSOLUTE_PATH file NORMALIZE)
    # The assembler reads the file behind the back of any compiler cache, so the source names its contents.
    file(SHA1 ${file} digest)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/embedded/${function}.cpp)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/embedded_file.cpp.in ${source} @ONLY)
    target_sources(${name}_objects PRIVATE ${source})
    set_property(TARGET ${name}_objects APPEND PROPERTY ZEL_INPUT_FILES ${file})
endfunction()

# zel_add_test(<name> [DEPENDS <library>...])
#
# One folder of tests/: every .cpp below it goes into the GoogleTest program `<name>_test`.
function(zel_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "DEPENDS")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
    add_executable(${name}_test ${sources})
    target_compile_options(${name}_test PRIVATE -O1)  # Tests spend their time in the library.
    target_link_libraries(${name}_test PRIVATE ${ARG_DEPENDS} zel_test_support GTest::gtest_main)
    gtest_discover_tests(${name}_test TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         NO_PRETTY_VALUES)
endfunction()
