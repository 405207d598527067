# The Debian package (cpack -G DEB): the installed tree under /usr, its
# library dependencies found by dpkg-shlibdeps from the binaries.
set(CPACK_PACKAGE_NAME searchreg)
set(CPACK_PACKAGE_VENDOR "searchreg developers")
set(CPACK_PACKAGE_CONTACT "searchreg developers <searchreg@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "register a web site with search engines")
set(CPACK_PACKAGE_DESCRIPTION
    "searchreg-host runs the searchreg plug-in: it loads a catalogue of search sites from XML\n"
    "definition files, asks for the values to send in a dialog in the terminal (or from a\n"
    "script), and publishes a small web site with one submission form per search site.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program's own libraries are in the package; dpkg-shlibdeps looks there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/${SEARCHREG_PLUGIN_DIR})
# Opens the published start page in a browser; without it the path is printed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
include(CPack)
