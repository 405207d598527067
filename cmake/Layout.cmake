# The layout of the build tree mirrors the installed one, so the host program
# finds the plug-in and the sample site the same way in both, relative to
# its own folder: bin/ the program; lib/searchreg/ the plug-in and the two
# libraries only it and the program use (found through the run path);
# share/searchreg/ the sample site and the catalogues.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})
set(SEARCHREG_PLUGIN_DIR ${CMAKE_INSTALL_LIBDIR}/searchreg)
set(SEARCHREG_DATA_DIR ${CMAKE_INSTALL_DATADIR}/searchreg)
file(RELATIVE_PATH SEARCHREG_PLUGIN_DIR_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${SEARCHREG_PLUGIN_DIR})
file(RELATIVE_PATH SEARCHREG_DATA_DIR_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${SEARCHREG_DATA_DIR})
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

# What is installed has the same run path in the build tree as installed.
# A build run path of its own would be padded with empty entries to the
# install one's length, and an empty entry is the current folder: a library
# placed where the program is started from would be loaded.
function(searchreg_run_path target path)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${path}" BUILD_WITH_INSTALL_RPATH ON)
endfunction()

# A shared library only the plug-in and the host program use: kept beside the
# plug-in in the build tree and when installed, where it finds its peers.
# It comes with the program proper, which the program's launcher loads with
# dlopen: its few thread-local variables go in the static TLS block glibc
# keeps spare for such libraries, read without a call to __tls_get_addr
# (and GCC 12's LeakSanitizer misreads TLS blocks allocated on demand).
function(searchreg_private_library target)
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${SEARCHREG_PLUGIN_DIR})
  target_compile_options(${target} PRIVATE -ftls-model=initial-exec)
  searchreg_run_path(${target} "$ORIGIN")
  install(TARGETS ${target} LIBRARY DESTINATION ${SEARCHREG_PLUGIN_DIR})
endfunction()

# A dialog front end: a module of its own beside the plug-in, loaded only
# when the dialog is shown its way, so that no other run needs its toolkit.
function(searchreg_front_end_module target output_name component)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${output_name}
    PREFIX ""
    SUFFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${SEARCHREG_PLUGIN_DIR})
  searchreg_run_path(${target} "$ORIGIN")
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  searchreg_target_defaults(${target})
  install(TARGETS ${target} LIBRARY DESTINATION ${SEARCHREG_PLUGIN_DIR} COMPONENT ${component})
endfunction()
