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
