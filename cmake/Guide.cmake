# The players' guide, docs/guide/はじめにお読みください.txt: kept as UTF-8 with LF, shipped as
# Windows' Notepad of every version reads Japanese text, UTF-8 with a byte order mark and CRLF
# line ends. Beside kova.exe at the zip's top, and with the Debian package's documentation.
include(GNUInstallDirs)
set(KOVA_GUIDE_NAME "はじめにお読みください.txt")
set(KOVA_GUIDE_SOURCE ${PROJECT_SOURCE_DIR}/docs/guide/${KOVA_GUIDE_NAME})
set(KOVA_GUIDE ${CMAKE_BINARY_DIR}/guide/${KOVA_GUIDE_NAME})

# Made at configure time; an edit of the source configures again.
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KOVA_GUIDE_SOURCE})
file(READ ${KOVA_GUIDE_SOURCE} kova_guide_text)
string(ASCII 239 187 191 kova_guide_bom)
string(REGEX REPLACE "^${kova_guide_bom}" "" kova_guide_text "${kova_guide_text}")
string(REGEX REPLACE "\r?\n" "\r\n" kova_guide_text "${kova_guide_text}")
file(WRITE ${KOVA_GUIDE}.new "${kova_guide_bom}${kova_guide_text}")
# Rewritten only when it changed, so that a new configure does not make the packages anew.
file(COPY_FILE ${KOVA_GUIDE}.new ${KOVA_GUIDE} ONLY_IF_DIFFERENT)
file(REMOVE ${KOVA_GUIDE}.new)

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
