# Embeds GLSL in a library and has every variant validated.
#
#   zel_embed_shaders(<target> "<constant> <file> [<MACRO>[=<value>]...]"...)
#
# Each quoted argument is one variant of a file in the calling folder's shaders/. The file starts with its #version
# line; the macros are defined behind it, and every #include "name" line is replaced by that file from shaders/ or
# from src/gl/shaders/. The target can then include "<folder>/shaders.h", which holds each variant as a text
# zel::<folder>::shaders::<constant>. The test <folder>_shaders runs glslang over all of them.

find_program(ZEL_GLSLANG glslangValidator)

# Reads a shader with its includes; a file is included once.
function(_zel_read_shader file result)
    set(directories "${CMAKE_CURRENT_SOURCE_DIR}/shaders" "${PROJECT_SOURCE_DIR}/src/gl/shaders")
    set(text "#include \"${file}\"\n")
    set(included "")
    while(text MATCHES "#include \"([^\"]+)\"\n")
        set(line "${CMAKE_MATCH_0}")
        set(name "${CMAKE_MATCH_1}")
        set(body "")
        if(NOT name IN_LIST included)
            list(APPEND included "${name}")
            unset(path)
            find_file(path "${name}" PATHS ${directories} NO_CACHE NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
            set_property(GLOBAL APPEND PROPERTY _ZEL_SHADERS_READ "${path}")
            file(READ "${path}" body)
        endif()
        string(FIND "${text}" "${line}" start)
        string(LENGTH "${line}" length)
        math(EXPR end "${start} + ${length}")
        string(SUBSTRING "${text}" 0 ${start} before)
        string(SUBSTRING "${text}" ${end} -1 after)
        set(text "${before}${body}${after}")
    endwhile()
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

# The text of one variant, without comments: they would only change the cache's digest and grow the library.
function(_zel_expand_shader file macros result)
    _zel_read_shader("${file}" text)
    string(REGEX REPLACE " *//[^\n]*" "" text "${text}")
    string(REGEX REPLACE "\n\n+" "\n" text "${text}")
    if(NOT text MATCHES "^\n?(#version[^\n]*\n)(.*)$")
        message(FATAL_ERROR "${file} does not start with #version")
    endif()
    set(head "${CMAKE_MATCH_1}")
    set(body "${CMAKE_MATCH_2}")
    foreach(macro IN LISTS macros)
        if(NOT macro MATCHES "=")
            string(APPEND macro "=1")
        endif()
        string(REPLACE "=" " " macro "${macro}")
        string(APPEND head "#define ${macro}\n")
    endforeach()
    set(${result} "${head}${body}" PARENT_SCOPE)
endfunction()

function(zel_embed_shaders target)
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
    set(root "${CMAKE_CURRENT_BINARY_DIR}/embedded")
    set(constants "")
    set(variantFiles "")
    set_property(GLOBAL PROPERTY _ZEL_SHADERS_READ "")
    foreach(variant IN LISTS ARGN)
        separate_arguments(words UNIX_COMMAND "${variant}")
        list(POP_FRONT words constant file)
        _zel_expand_shader("${file}" "${words}" text)
        string(APPEND constants "inline constexpr char ${constant}[] = R\"glsl(${text})glsl\";\n\n")

        cmake_path(GET file EXTENSION LAST_ONLY stage)
        set(variantFile "${root}/variants/${constant}${stage}")
        file(CONFIGURE OUTPUT "${variantFile}" CONTENT "@text@" @ONLY)
        list(APPEND variantFiles "${variantFile}")
    endforeach()

    file(CONFIGURE OUTPUT "${root}/${folder}/shaders.h" @ONLY CONTENT [[
// Generated from the files in shaders/.
#pragma once

namespace zel::@folder@::shaders {

@constants@}  // namespace zel::@folder@::shaders
]])
    target_include_directories(${target} PUBLIC "${root}")
    # What the library is built from, beside its sources: the trainers' digests list it (ZelTrainers.cmake).
    get_property(read GLOBAL PROPERTY _ZEL_SHADERS_READ)
    list(REMOVE_DUPLICATES read)
    set_property(TARGET ${target} APPEND PROPERTY ZEL_INPUT_FILES ${read})

    if(ZEL_GLSLANG)
        add_test(NAME ${folder}_shaders COMMAND "${ZEL_GLSLANG}" ${variantFiles})
    else()
        message(WARNING "glslangValidator not found: the shaders of ${folder} are not validated")
    endif()
endfunction()
