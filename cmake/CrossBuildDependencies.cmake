# What a cross-build takes from the build machine: the header-only nlohmann-json and the
# GoogleTest sources Debian ships, built here with the cross compiler.

# The host's /usr/include cannot go on the include path (its C library would shadow the
# target's), so only the nlohmann folder is linked into a folder of the build's own.
find_file(KOVA_HOST_NLOHMANN_JSON nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT KOVA_HOST_NLOHMANN_JSON)
  message(FATAL_ERROR "nlohmann/json.hpp not found in /usr/include (Debian package nlohmann-json3-dev)")
endif()
get_filename_component(nlohmann_folder ${KOVA_HOST_NLOHMANN_JSON} DIRECTORY)
set(nlohmann_include ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${nlohmann_include})
file(CREATE_LINK ${nlohmann_folder} ${nlohmann_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${nlohmann_include})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

if(KOVA_BUILD_TESTS)
  set(KOVA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian package googletest)")
  if(NOT EXISTS ${KOVA_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources not found in ${KOVA_GOOGLETEST_SOURCE} (Debian package googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  # Its own CMake names the targets GTest::gtest, GTest::gtest_main and GTest::gmock.
  add_subdirectory(${KOVA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
