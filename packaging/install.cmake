# Install and packaging, included by the top-level CMakeLists.txt.
#
# The installed layout under a prefix (/usr/local, or /usr for the package):
#   bin/cartola                                  the program
#   share/doc/cartola/cartola.txt                its manual, which the program
#                                                looks for at ../share/doc/cartola/
#                                                from its own directory
#   share/man/man1/cartola.1                     the man page
#   share/bash-completion/completions/cartola    the bash completion
# The destinations are fixed so that they always meet the program's lookup.

configure_file(${PROJECT_SOURCE_DIR}/doc/cartola.1.in ${PROJECT_BINARY_DIR}/cartola.1 @ONLY)

install(TARGETS cartola RUNTIME DESTINATION bin)
install(FILES ${CARTOLA_DOC} DESTINATION share/doc/cartola)
install(FILES ${PROJECT_BINARY_DIR}/cartola.1 DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/completions/cartola.bash
  DESTINATION share/bash-completion/completions RENAME cartola)

# `cpack -G DEB` in the build tree: a Debian package of the same layout under
# /usr. The dependencies are computed from the binary by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cartola)
set(CPACK_PACKAGE_VENDOR "Cartola developers")
set(CPACK_PACKAGE_CONTACT "Cartola developers <developers@cartola.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
