# Files installed the way Debian ships them.

# A file installed compressed as Debian installs man pages and changelogs:
# gzip -9n, so that the bytes do not depend on when it was built.
function(searchreg_install_compressed source destination)
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/compressed/${destination}/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed/${destination}
    COMMAND gzip -9nc ${source} > ${compressed}
    DEPENDS ${source} VERBATIM)
  string(MAKE_C_IDENTIFIER "compress_${destination}/${name}" target)
  add_custom_target(${target} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${destination} ${ARGN})
endfunction()

# What every package carries in /usr/share/doc/PACKAGE; further arguments
# (COMPONENT name) go to install().
function(searchreg_package_documents package)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
          ${ARGN})
  searchreg_install_compressed(${PROJECT_SOURCE_DIR}/packaging/debian/changelog
                               ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} ${ARGN})
endfunction()

# The date of the release that the changelog's first entry is, as
# YYYY-MM-DD: a build is dated by it rather than by the day it ran.
function(searchreg_release_date variable)
  set(changelog ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
  file(STRINGS ${changelog} trailer REGEX "^ -- " LIMIT_COUNT 1)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(month -1)
  if(trailer MATCHES ", ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    list(FIND months ${CMAKE_MATCH_2} month)
  endif()
  if(month EQUAL -1)
    message(FATAL_ERROR "${changelog}: the first entry's trailer line has no date such as \"Sat, 26 Dec 2026\"")
  endif()
  math(EXPR month "${month} + 1")
  foreach(part day month)
    if(${part} MATCHES "^[0-9]$")
      set(${part} 0${${part}})
    endif()
  endforeach()
  set(${variable} ${year}-${month}-${day} PARENT_SCOPE)
endfunction()
