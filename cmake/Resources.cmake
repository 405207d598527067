# Resource scripts are compiled by the binutils resource compiler into a
# standard .res file, whose bytes go into the module's ".rsrc" section,
# where the platform's resource functions find them.
find_program(SEARCHREG_WINDRES x86_64-w64-mingw32-windres REQUIRED)

function(searchreg_add_resources target rc)
  get_filename_component(name ${rc} NAME_WE)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${name}.res)
  set(asm ${CMAKE_CURRENT_BINARY_DIR}/${name}.rsrc.S)
  add_custom_command(
    OUTPUT ${res}
    COMMAND ${SEARCHREG_WINDRES} --preprocessor=cpp -I${PROJECT_SOURCE_DIR}/platform/include
            -I${CMAKE_CURRENT_SOURCE_DIR} -O res -i ${CMAKE_CURRENT_SOURCE_DIR}/${rc} -o ${res}
    DEPENDS ${rc} ${ARGN} ${PROJECT_SOURCE_DIR}/platform/include/winresrc.h
            ${PROJECT_SOURCE_DIR}/platform/include/afxres.h
    COMMENT "Compiling resources ${rc}"
    VERBATIM)
  # Written only when it changes, so that configuring again relinks nothing.
  file(CONFIGURE OUTPUT ${asm} CONTENT ".section .rsrc,\"a\"\n.incbin \"${res}\"\n.section .note.GNU-stack,\"\",@progbits\n" @ONLY)
  # The target may live in another folder, where this command is not seen.
  add_custom_target(${target}_${name}_res DEPENDS ${res})
  add_dependencies(${target} ${target}_${name}_res)
  set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${res})
  target_sources(${target} PRIVATE ${asm})
endfunction()
