# Per-target compiler settings shared by every piece of the project.
function(searchreg_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
                                           -Wno-unused-parameter)
  if(SEARCHREG_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # Debian's hardening: what dpkg-buildflags gives with hardening=+all.
  # The sanitizers check the same and more, and fortifying needs an
  # optimised build. What is shipped is fortified, not the tests: GCC 12
  # warns falsely of fortified string concatenations they make.
  target_compile_options(${target} PRIVATE -fstack-protector-strong -Wformat -Werror=format-security)
  target_link_options(${target} PRIVATE -Wl,-z,relro,-z,now)
  get_target_property(folder ${target} SOURCE_DIR)
  if(NOT SEARCHREG_FUZZ AND NOT SEARCHREG_SANITIZE AND NOT folder MATCHES "^${PROJECT_SOURCE_DIR}/(tests|bench)(/|$)")
    target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
  if(SEARCHREG_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(SEARCHREG_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
