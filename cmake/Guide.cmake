# The players' guide, docs/guide/はじめにお読みください.txt: kept as UTF-8 with LF, shipped as
# Windows' Notepad of every version reads Japanese text, UTF-8 with a byte order mark and CRLF
# line ends. Beside kova.exe at the zip's top, and with the Debian package's documentation.
include(GNUInstallDirs)
set(KOVA_GUIDE_NAME "はじめにお読みください.txt")
set(KOVA_GUIDE_SOURCE ${PROJECT_SOURCE_DIR}/docs/guide/${KOVA_GUIDE_NAME})
set(KOVA_GUIDE ${CMAKE_BINARY_DIR}/guide/${KOVA_GUIDE_NAME})

include(${CMAKE_CURRENT_LIST_DIR}/WindowsText.cmake)
kova_windows_text(${KOVA_GUIDE_SOURCE} ${KOVA_GUIDE})

if(WIN32)
  install(FILES ${KOVA_GUIDE} DESTINATION ${CMAKE_INSTALL_BINDIR})  # where kova.exe lands
else()
  install(FILES ${KOVA_GUIDE} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kova)
endif()

# cpack's archives take a file name outside ASCII only in a UTF-8 locale.
set(kova_guide_locale "$ENV{LC_ALL}")
foreach(variable LC_CTYPE LANG)
  if(kova_guide_locale STREQUAL "")
    set(kova_guide_locale "$ENV{${variable}}")
  endif()
endforeach()
if(NOT kova_guide_locale MATCHES "[Uu][Tt][Ff]-?8")
  message(WARNING "The locale '${kova_guide_locale}' is not UTF-8: cpack cannot pack ${KOVA_GUIDE_NAME} "
                  "in it (run cpack with LC_ALL=C.UTF-8)")
endif()
