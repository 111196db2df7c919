# Helpers that turn a folder into a target. Each folder's CMakeLists.txt names its
# target and what it depends on; the sources are every .cpp file below the folder.

# Adds every sub-folder of DIR (recursively) that holds a CMakeLists.txt.
function(kit_add_subdirectories dir)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
        list(PREPEND lists ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    endif()
    list(SORT lists)
    foreach(list_file IN LISTS lists)
        get_filename_component(sub ${list_file} DIRECTORY)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${sub})
        string(REPLACE "/" "_" bin ${rel})
        add_subdirectory(${sub} ${CMAKE_BINARY_DIR}/sub/${bin})
    endforeach()
endfunction()

function(kit_warnings target)
    target_compile_options(${target} PRIVATE ${KIT_WARNINGS})
endfunction()

# Compiles the target's files eight to a unit: each file alone parses the standard
# library's and the project's headers again and compiles their inline code again
# (under the sanitizers, most of what a small file costs). A file's own helpers (an
# anonymous namespace, a static function) therefore need names that no other file
# of the target gives its own; -DKIT_UNITY_BATCH_SIZE=0 compiles each target as one
# unit, which shows every such clash at once. GCC would warn about every class of
# an anonymous namespace used by a class of a file that the unit includes.
set(KIT_UNITY_BATCH_SIZE 8 CACHE STRING "Source files compiled together as one unit (0: a whole target)")
function(kit_unity_build target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KIT_UNITY_BATCH_SIZE})
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# kit_add_library(NAME <target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# A library (static, or shared with KIT_SHARED_LIBS) from the .cpp files of the calling folder (not of sub-folders
# that have a CMakeLists.txt of their own). Headers are included as
# "Area/Sub/File.h" relative to Source/.
function(kit_add_library)
    cmake_parse_arguments(ARG "" "NAME" "DEPS;PRIVATE_DEPS" ${ARGN})
    kit_register_library(${ARG_NAME})
    kit_collect_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
    if(sources)
        if(KIT_SHARED_LIBS)
            add_library(${ARG_NAME} SHARED ${sources})
        else()
            add_library(${ARG_NAME} STATIC ${sources})
        endif()
        target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/Source)
        target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
        kit_warnings(${ARG_NAME})
        kit_unity_build(${ARG_NAME})
    else()
        add_library(${ARG_NAME} INTERFACE)
        target_include_directories(${ARG_NAME} INTERFACE ${CMAKE_SOURCE_DIR}/Source)
        target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# The .cpp files below DIR, leaving out folders that are targets of their own.
function(kit_collect_sources out dir)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
    foreach(list_file IN LISTS nested)
        get_filename_component(sub ${list_file} DIRECTORY)
        list(FILTER all EXCLUDE REGEX "^${sub}/")
    endforeach()
    set(${out} ${all} PARENT_SCOPE)
endfunction()

# kit_add_tests(NAME <target> DEPS <targets...>)
# One GoogleTest program from the .cpp files of the calling folder, a CTest for each
# of its suites ("ctest -R <Suite>"; one test: bin/<program> --gtest_filter=<Suite>.<Test>);
# every test runs headless and finds its fixtures through KIT_TEST_DATA_DIR.
function(kit_add_tests)
    cmake_parse_arguments(ARG "" "NAME" "DEPS" ${ARGN})
    kit_collect_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT sources)
        return()
    endif()
    add_executable(${ARG_NAME} ${sources})
    # A test file alone parses GoogleTest and the game's headers and compiles their
    # inline code under the sanitizers, about three times what its own tests cost.
    kit_unity_build(${ARG_NAME})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${ARG_NAME} PRIVATE
        KIT_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
        KIT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    kit_warnings(${ARG_NAME})
    # One CTest per suite (cmake/KitSuiteTests.cmake), listed when ctest starts. A
    # test program under the sanitizers takes 0.5 to 2 s of processor time to start
    # (its shared libraries' relocations), more than most suites take to run: with a
    # process per test that start-up was most of the test run's time.
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_suites_include.cmake)
    file(GENERATE OUTPUT ${include_file} CONTENT
        "set(EXE [==[$<TARGET_FILE:${ARG_NAME}>]==])
set(LIST_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_suites.cmake]==])
set(WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(KIT_CMAKE [==[${CMAKE_COMMAND}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/KitSuiteTests.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# kit_add_demo_replay(<test> <tool> <fixture> [<run>])
# A recorded run, tests/fixtures/demo/<fixture>.dmo, replayed headless by
# "<tool> replay [<run>] <file.dmo> <file.checksum>" from the repository root
# (where its data is); it must end in the state <fixture>.checksum holds
# (KIT_DEMO_UPDATE_REFERENCE=1 rewrites it, and <fixture>.state, the state as text
# that a differing replay is compared with).
function(kit_add_demo_replay test tool fixture)
    if(NOT KIT_BUILD_TESTS)
        return()
    endif()
    set(demo_dir ${CMAKE_SOURCE_DIR}/tests/fixtures/demo)
    add_test(NAME ${test}
             COMMAND ${tool} replay ${ARGN} ${demo_dir}/${fixture}.dmo ${demo_dir}/${fixture}.checksum
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# kit_add_every_frame_replay(<test> <tool> <fixture> [<run>])
# The recorded run replayed as kit_add_demo_replay does, painting every frame
# (KIT_PAINT_EVERY_FRAME), so that the replays' check of frames drawn by their
# changed rectangles against full draws sees each one; a frame that differs fails it.
function(kit_add_every_frame_replay test tool fixture)
    kit_add_demo_replay(${test} ${tool} ${fixture} ${ARGN})
    if(KIT_BUILD_TESTS)
        set_tests_properties(${test} PROPERTIES
                             ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;KIT_PAINT_EVERY_FRAME=1")
    endif()
endfunction()

# kit_add_fuzzer(NAME <name> SOURCE <file> DEPS <targets...> [DEFINES <definitions...>])
# The source defines LLVMFuzzerTestOneInput. Under clang with KIT_FUZZ it builds a
# libFuzzer program; always it builds a replay program that runs every file of
# tests/fuzz/corpus/<name>/ through the entry point, registered as a test.
function(kit_add_fuzzer)
    cmake_parse_arguments(ARG "" "NAME;SOURCE" "DEPS;DEFINES" ${ARGN})
    set(corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${ARG_NAME})
    # The replays' main, compiled once for all of them.
    if(NOT TARGET kit_fuzz_replay_main)
        add_library(kit_fuzz_replay_main OBJECT ${CMAKE_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
        kit_warnings(kit_fuzz_replay_main)
    endif()
    add_executable(fuzz_replay_${ARG_NAME} ${ARG_SOURCE})
    target_link_libraries(fuzz_replay_${ARG_NAME} PRIVATE ${ARG_DEPS} kit_fuzz_replay_main)
    target_compile_definitions(fuzz_replay_${ARG_NAME} PRIVATE ${ARG_DEFINES})
    target_include_directories(fuzz_replay_${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    kit_warnings(fuzz_replay_${ARG_NAME})
    add_test(NAME fuzz_replay.${ARG_NAME} COMMAND fuzz_replay_${ARG_NAME} ${corpus})
    if(KIT_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_executable(fuzz_${ARG_NAME} ${ARG_SOURCE})
        target_compile_options(fuzz_${ARG_NAME} PRIVATE -fsanitize=fuzzer)
        target_link_options(fuzz_${ARG_NAME} PRIVATE -fsanitize=fuzzer)
        target_link_libraries(fuzz_${ARG_NAME} PRIVATE ${ARG_DEPS})
        target_compile_definitions(fuzz_${ARG_NAME} PRIVATE ${ARG_DEFINES})
        target_include_directories(fuzz_${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    endif()
endfunction()

# kit_add_bench(NAME <target> DEPS <targets...> [RATIOS])
# One Google Benchmark program from the .cpp files of the calling folder. With
# RATIOS its main prints the speed ratios its KIT_BENCH_RATIO lines ask for
# (bench/Common/Ratios.h).
function(kit_add_bench)
    cmake_parse_arguments(ARG "RATIOS" "NAME" "DEPS" ${ARGN})
    kit_collect_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT sources)
        return()
    endif()
    add_executable(${ARG_NAME} ${sources})
    if(ARG_RATIOS)
        target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} kit_bench_ratios)
    else()
        target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
    endif()
    kit_warnings(${ARG_NAME})
endfunction()
