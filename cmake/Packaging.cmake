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
# Two packages, from the install components: searchreg (the program, the
# plug-in, the terminal and script front ends) and searchreg-gui (the window
# front end, and with it Qt), which only a desktop needs.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL searchreg searchreg-gui)
set(CPACK_DEBIAN_SEARCHREG_PACKAGE_NAME searchreg)
set(CPACK_DEBIAN_SEARCHREG-GUI_PACKAGE_NAME searchreg-gui)
set(CPACK_DEBIAN_SEARCHREG_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_SEARCHREG-GUI_DESCRIPTION "The window front end of searchreg-host: with this package installed and
a display there, the dialog is a window (Qt 6 Widgets) rather than a
screen in the terminal.")
# The front end is built against the program's own libraries of the same build.
set(CPACK_DEBIAN_SEARCHREG-GUI_PACKAGE_DEPENDS "searchreg (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_SEARCHREG-GUI_PACKAGE_SECTION x11)
# A Wayland session's own windows rather than X's through XWayland; fcitx5's
# input method (ibus's comes with Qt).
set(CPACK_DEBIAN_SEARCHREG-GUI_PACKAGE_SUGGESTS "qt6-wayland, fcitx5-frontend-qt6")
# CPack calls ldconfig from scripts of its own for any shared object below
# /usr/lib, but ours are private, found through $ORIGIN: the scripts go.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DropLdconfigScripts.cmake)

searchreg_package_documents(searchreg COMPONENT searchreg)
searchreg_package_documents(searchreg-gui COMPONENT searchreg-gui)
include(CPack)
