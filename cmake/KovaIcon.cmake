# kova_icon_pictures(VAR PATTERN SIZE ...): pictures of KOVA's icon (packaging/kova.svg) drawn at
# build time, one per size, at PATTERN with @SIZE@ standing for the size; VAR lists them.
find_program(KOVA_RSVG_CONVERT rsvg-convert)
if(NOT KOVA_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found (Debian package librsvg2-bin): it draws the icon's pictures")
endif()

function(kova_icon_pictures var pattern)
  set(drawing ${PROJECT_SOURCE_DIR}/packaging/kova.svg)
  set(pictures)
  foreach(size IN LISTS ARGN)
    string(REPLACE "@SIZE@" ${size} picture ${pattern})
    get_filename_component(folder ${picture} DIRECTORY)
    add_custom_command(OUTPUT ${picture}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                       COMMAND ${KOVA_RSVG_CONVERT} -w ${size} -h ${size} ${drawing} -o ${picture}
                       DEPENDS ${drawing} VERBATIM)
    list(APPEND pictures ${picture})
  endforeach()
  set(${var} ${pictures} PARENT_SCOPE)
endfunction()
