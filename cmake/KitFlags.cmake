# One place for the compiler flags of the whole project.
set(KIT_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Pixel and timer arithmetic must come out bit for bit the same on every build:
# no fused multiply-add contraction, no fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)

# Fuzz programs always run under the sanitizers: a fuzzer finds what they report.
if(KIT_SANITIZE OR KIT_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# The sanitizer build's debug information is line tables (-g1): a sanitizer's report
# still names each frame's function, file and line, and compiling costs about a tenth
# less than with the variables' full descriptions (-DKIT_SANITIZE_DEBUG_INFO= keeps
# the build type's -g, for a debugger that shows locals).
set(KIT_SANITIZE_DEBUG_INFO "-g1" CACHE STRING "Debug information option of the sanitizer build")
if(KIT_SANITIZE AND KIT_SANITIZE_DEBUG_INFO)
    add_compile_options($<$<CONFIG:Debug>:${KIT_SANITIZE_DEBUG_INFO}>)
endif()

# libFuzzer needs coverage from the code under test, not only from the fuzz entry point.
if(KIT_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()
