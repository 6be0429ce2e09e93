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
endfunction()

# zel_trainer_digest(<target> DETECTOR|LANDMARK|CLASSIFIER)
#
# Gives `target` ZEL_<model>_TRAINER_DIGEST, the SHA-256 in hex of every source of that model's trainer (its .cpp,
# .h, .py and CMakeLists.txt files, those of the corpus code that it reads with, and the models that it learns from) by
# name and content: of a listing of lines "<path from the project> <SHA-256>\n", sorted by path. The trainer records
# it in the model file that it writes; the tests hold the shipped file to it, so that a model that the tree's trainer
# did not write is noticed. It also gives ZEL_<model>_MODEL_DIGEST, the SHA-256 of the shipped file itself.
function(zel_trainer_digest target model)
    set(inputs "")
    if(model STREQUAL "DETECTOR")
        set(file src/facedetect/cascade/face_models.bin)
        set(folders training/facedetect harness/corpus)
    elseif(model STREQUAL "LANDMARK")
        set(file src/landmarks/model.bin)
        set(folders training/landmarks harness/corpus)
        # It finds its faces with the library, and learns the boxes of the detector's model.
        set(inputs src/facedetect/cascade/face_models.bin)
    elseif(model STREQUAL "CLASSIFIER")
        set(file src/classifier/weights.bin)
        set(folders training/classifier)
    else()
        message(FATAL_ERROR "no trainer makes the model ${model}")
    endif()

    set(sources "")
    foreach(folder IN LISTS folders)
        set(root ${PROJECT_SOURCE_DIR}/${folder})
        file(GLOB_RECURSE some CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.h ${root}/*.py ${root}/CMakeLists.txt)
        list(APPEND sources ${some})
    endforeach()
    foreach(input IN LISTS inputs)
        list(APPEND sources ${PROJECT_SOURCE_DIR}/${input})
    endforeach()
    list(SORT sources)
    set(listing "")
    foreach(source IN LISTS sources)
        file(SHA256 ${source} digest)
        file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
        string(APPEND listing "${name} ${digest}\n")
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/${file})
    string(SHA256 digest "${listing}")
    file(SHA256 ${PROJECT_SOURCE_DIR}/${file} model_digest)
    target_compile_definitions(${target} PRIVATE ZEL_${model}_TRAINER_DIGEST="${digest}"
                                                 ZEL_${model}_MODEL_DIGEST="${model_digest}")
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
