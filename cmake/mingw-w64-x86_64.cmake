# Cross-building KOVA for 64-bit Windows with Debian's MinGW-w64, running the programs it
# builds under Wine. The link rules of the runtime are the project's (CMakeLists.txt).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-compilers.cmake)

set(ZLIB_USE_STATIC_LIBS ON)  # libz.a, not zlib1.dll

# ctest and the test discovery run the programs through Wine, in a prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
