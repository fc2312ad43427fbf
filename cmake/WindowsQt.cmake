# The Windows editor on the Qt that scripts/build-windows-qt.sh built (KOVA_WINDOWS_QT), and
# the folder every Qt program runs from: the Qt DLLs and plugins, the MinGW runtime DLLs, qt.conf
# and Qt's Japanese translation beside the program, as in the package a player unpacks.

set(KOVA_WINDOWS_QT "" CACHE PATH "The Qt for Windows that scripts/build-windows-qt.sh built")
if(NOT EXISTS "${KOVA_WINDOWS_QT}/.kova-complete")
  message(FATAL_ERROR "No finished Qt for Windows in '${KOVA_WINDOWS_QT}': build it with "
                      "scripts/build-windows-qt.sh and pass its folder as -DKOVA_WINDOWS_QT=DIR "
                      "(./test-windows.sh does both)")
endif()
# Another Qt than the one configured before: its packages are looked for anew.
if(NOT "${KOVA_WINDOWS_QT}" STREQUAL "${KOVA_WINDOWS_QT_CONFIGURED}")
  get_cmake_property(cached CACHE_VARIABLES)
  foreach(variable IN LISTS cached)
    if(variable MATCHES "^Qt6.*_DIR$")
      unset(${variable} CACHE)
    endif()
  endforeach()
  set(KOVA_WINDOWS_QT_CONFIGURED "${KOVA_WINDOWS_QT}" CACHE INTERNAL "")
endif()
# Qt's packages under the cross root; its host tools (moc, uic, rcc) are the machine's own Qt.
list(APPEND CMAKE_FIND_ROOT_PATH ${KOVA_WINDOWS_QT})
set(QT_HOST_PATH /usr CACHE PATH "The Qt whose tools the cross-build runs")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "The host Qt's CMake packages")

# What a Qt program runs on, beside it: the MinGW runtime the Qt DLLs were linked against (where
# the compiler keeps it), the Qt DLLs, the platform and style plugins, Qt's Japanese texts.
set(kova_qt_runtime)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE found
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "The MinGW runtime DLL ${dll} was not found")
  endif()
  list(APPEND kova_qt_runtime ${found})
endforeach()
list(APPEND kova_qt_runtime ${KOVA_WINDOWS_QT}/bin/Qt6Core.dll ${KOVA_WINDOWS_QT}/bin/Qt6Gui.dll
            ${KOVA_WINDOWS_QT}/bin/Qt6Widgets.dll)
set(kova_qt_platform ${KOVA_WINDOWS_QT}/plugins/platforms/qwindows.dll)
set(kova_qt_style ${KOVA_WINDOWS_QT}/plugins/styles/qwindowsvistastyle.dll)
set(KOVA_QT_TRANSLATIONS /usr/share/qt6/translations CACHE PATH "Qt's translations (Debian package qt6-translations-l10n)")
set(kova_qt_japanese ${KOVA_QT_TRANSLATIONS}/qtbase_ja.qm)
if(NOT EXISTS ${kova_qt_japanese})
  message(FATAL_ERROR "qtbase_ja.qm not found in ${KOVA_QT_TRANSLATIONS} (Debian package qt6-translations-l10n)")
endif()

# The programs at the package's top, beside the DLLs.
set(CMAKE_INSTALL_BINDIR .)

# The plugins Qt would look for under its own prefix are found beside the program.
set(KOVA_QT_CONF ${CMAKE_BINARY_DIR}/generated/qt.conf)
file(WRITE ${KOVA_QT_CONF} "[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n")

# kova_windows_qt_program(TARGET [TEST]): TARGET takes the runtime as DLLs and gets the folder
# it runs from; TEST adds what the test programs need (Qt Test, the offscreen platform).
function(kova_windows_qt_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "TEST" "" "")
  set_target_properties(${target} PROPERTIES KOVA_QT_PROGRAM ON)
  set(dlls ${kova_qt_runtime})
  set(platforms ${kova_qt_platform})
  if(arg_TEST)
    list(APPEND dlls ${KOVA_WINDOWS_QT}/bin/Qt6Test.dll)
    list(APPEND platforms ${KOVA_WINDOWS_QT}/plugins/platforms/qoffscreen.dll)
  endif()
  set(dir $<TARGET_FILE_DIR:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/platforms ${dir}/styles ${dir}/translations
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dlls} ${KOVA_QT_CONF} ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${platforms} ${dir}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${kova_qt_style} ${dir}/styles
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${kova_qt_japanese} ${dir}/translations
    VERBATIM)
endfunction()

# kova_windows_icon(TARGET): the program's icon, drawn from packaging/kova.svg, and its version,
# as a Windows resource (Qt gives every window of the program the icon IDI_ICON1).
include(${CMAKE_CURRENT_LIST_DIR}/KovaIcon.cmake)
function(kova_windows_icon target)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/icon)
  kova_icon_pictures(pictures ${dir}/@SIZE@.png 16 24 32 48 64 256)
  set(KOVA_ICO ${dir}/kova.ico)
  add_custom_command(OUTPUT ${KOVA_ICO}
                     COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/make_ico.py ${KOVA_ICO} ${pictures}
                     DEPENDS ${pictures} ${PROJECT_SOURCE_DIR}/packaging/make_ico.py VERBATIM)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/kova.rc.in ${CMAKE_CURRENT_BINARY_DIR}/kova.rc @ONLY)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/kova.rc PROPERTIES OBJECT_DEPENDS ${KOVA_ICO})
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/kova.rc)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/WindowsText.cmake)

# The package: one folder kova-<version>-windows-x86_64 with both programs, what they run on,
# the README and the licences, zipped by cpack (./test-windows.sh).
function(kova_windows_package)
  install(FILES ${kova_qt_runtime} ${KOVA_QT_CONF} DESTINATION .)
  install(FILES ${kova_qt_platform} DESTINATION platforms)
  install(FILES ${kova_qt_style} DESTINATION styles)
  install(FILES ${kova_qt_japanese} DESTINATION translations)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
  install(DIRECTORY ${KOVA_WINDOWS_QT}/share/licenses/qt6-base/ DESTINATION licenses/qt6-base)
  # KOVA's own terms, and a note naming every folder's and where the corresponding source is
  # (the archive scripts/make-source-archive.sh leaves beside the zip).
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licenses/kova RENAME COPYING)
  file(STRINGS ${KOVA_WINDOWS_QT}/kova-build.txt qt_built LIMIT_COUNT 1)  # "qt6-base 6.4.2+dfsg-10"
  string(REGEX REPLACE "^qt6-base " "" KOVA_QT_DEBIAN_VERSION "${qt_built}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/licenses-README.txt.in
                 ${CMAKE_BINARY_DIR}/generated/licenses-README.txt @ONLY)
  kova_windows_text(${CMAKE_BINARY_DIR}/generated/licenses-README.txt ${CMAKE_BINARY_DIR}/generated/licenses/README.txt)
  install(FILES ${CMAKE_BINARY_DIR}/generated/licenses/README.txt DESTINATION licenses)
  # The MinGW runtime's terms: GCC's (libstdc++, libgcc, with the runtime library exception)
  # and mingw-w64's (winpthreads), as Debian records them.
  foreach(package gcc-mingw-w64-base mingw-w64-x86-64-dev)
    if(NOT EXISTS /usr/share/doc/${package}/copyright)
      message(FATAL_ERROR "/usr/share/doc/${package}/copyright not found: the package's licence goes with its DLLs")
    endif()
    install(FILES /usr/share/doc/${package}/copyright DESTINATION licenses/${package})
  endforeach()

  # Debian's MinGW runtime and the Qt build carry their debugging data: the package does not.
  install(CODE "
    file(GLOB_RECURSE binaries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.exe\")
    foreach(binary \${binaries})
      execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded \${binary} RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"could not strip \${binary}\")
      endif()
    endforeach()")

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME kova)
  set(CPACK_PACKAGE_FILE_NAME kova-${PROJECT_VERSION}-windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/cpack)
  include(CPack)
endfunction()
