# Libraries from Debian. The platform ones (SDL2, SDL2_mixer, FreeType, fontconfig,
# OpenJPEG, rlottie) are linked by Source/Platform only, and so is nlohmann-json, which
# checks a movie before rlottie reads it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(OPENJPEG REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(RLOTTIE REQUIRED IMPORTED_TARGET rlottie)
pkg_check_modules(PIXMAN IMPORTED_TARGET pixman-1)

find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Boost REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
find_library(TINYXML_LIBRARY tinyxml REQUIRED)
add_library(kit_tinyxml INTERFACE)
target_include_directories(kit_tinyxml INTERFACE ${TINYXML_INCLUDE_DIR})
target_link_libraries(kit_tinyxml INTERFACE ${TINYXML_LIBRARY})
# Debian builds TinyXML with its STL interface; the headers must agree.
target_compile_definitions(kit_tinyxml INTERFACE TIXML_USE_STL)

if(KIT_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(KIT_BUILD_BENCH)
    find_package(benchmark QUIET)
endif()
