# The Debian package (cpack -G DEB): the installed tree under /usr, its
# library dependencies found by dpkg-shlibdeps from the binaries, laid out
# as Debian ships packages: stripped binaries, a compressed man page, a
# machine-readable copyright file and a changelog for each package.
set(CPACK_PACKAGE_NAME searchreg)
set(CPACK_PACKAGE_VENDOR "searchreg developers")
set(CPACK_PACKAGE_CONTACT "searchreg maintainers <searchreg@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "register a web site with search engines")
# One string: set() would make a list of several, and CPack would join
# them with ';'. Debian wants lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [=[searchreg-host runs the searchreg plug-in: it loads a catalogue of
search sites from XML definition files, asks for the values to send
in a dialog in the terminal (or from a script), and publishes a small
web site with one submission form per search site.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Stripped: the -dbgsym package CPack 3.25 makes lists its files in its
# md5sums by the paths they had while it was built.
set(CPACK_STRIP_FILES ON)
# The program's own libraries are in the package; dpkg-shlibdeps looks there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/${SEARCHREG_PLUGIN_DIR})
# Opens the published start page in a browser; without it the path is printed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
# CPack calls ldconfig from scripts of its own for any shared object below
# /usr/lib, but ours are private, found through $ORIGIN: the scripts go.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DropLdconfigScripts.cmake)

searchreg_package_documents(searchreg)
include(CPack)
