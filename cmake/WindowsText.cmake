# kova_windows_text(IN OUT): a UTF-8 text (LF or CRLF, with or without a byte order mark) as
# Windows' Notepad of every version reads Japanese, UTF-8 with a byte order mark and CRLF line
# ends. Made at configure time, and an edit of IN configures again; OUT is rewritten only when
# it changed, so that a new configure does not make the packages anew.
function(kova_windows_text input output)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
  file(READ ${input} text)
  string(ASCII 239 187 191 bom)
  string(REGEX REPLACE "^${bom}" "" text "${text}")
  string(REGEX REPLACE "\r?\n" "\r\n" text "${text}")
  file(WRITE ${output}.new "${bom}${text}")
  file(COPY_FILE ${output}.new ${output} ONLY_IF_DIFFERENT)
  file(REMOVE ${output}.new)
endfunction()
