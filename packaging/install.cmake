# Install and packaging, included by the top-level CMakeLists.txt.
#
# The installed layout under a prefix (/usr/local, or /usr for the package):
#   bin/cartola                                  the program
#   share/cartola/cartola.txt                    its manual, which the program
#                                                looks for at ../share/cartola/
#                                                from its own directory
#   share/man/man1/cartola.1.gz                  the man page
#   share/bash-completion/completions/cartola    the bash completion
#   share/doc/cartola/copyright, changelog.gz    the package's copyright and history
#   share/lintian/overrides/cartola              what lintian is told to accept, and why
# The manual stays out of share/doc, which slim systems leave out and package
# tools compress. The destinations are fixed so that they always meet the
# program's lookup.

configure_file(${PROJECT_SOURCE_DIR}/doc/cartola.1.in ${PROJECT_BINARY_DIR}/cartola.1 @ONLY)

# The man page and the changelog as Debian wants them: gzip -9n, no name or
# time stamp inside, so the same sources give the same bytes.
find_program(CARTOLA_GZIP gzip)
if(NOT CARTOLA_GZIP)
  message(FATAL_ERROR "gzip is needed to compress the man page and the changelog")
endif()
set(CARTOLA_GZIPPED)
function(cartola_gzip source name)
  set(plain ${PROJECT_BINARY_DIR}/packaging/${name})
  add_custom_command(OUTPUT ${plain}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND ${CARTOLA_GZIP} -9nf ${plain}
    DEPENDS ${source} VERBATIM)
  set(CARTOLA_GZIPPED ${CARTOLA_GZIPPED} ${plain}.gz PARENT_SCOPE)
endfunction()
cartola_gzip(${PROJECT_BINARY_DIR}/cartola.1 cartola.1)
cartola_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog)
add_custom_target(cartola_gzipped ALL DEPENDS ${CARTOLA_GZIPPED})
# Built with the program, so that an install works after `--target cartola`.
add_dependencies(cartola cartola_gzipped)

install(TARGETS cartola RUNTIME DESTINATION bin)
# Stripped (install --strip, and the package), the binary also loses the
# compiler's notes, as Debian's own packages do.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/cartola\")
endif()")
install(FILES ${CARTOLA_DOC} DESTINATION share/cartola)
install(FILES ${PROJECT_BINARY_DIR}/packaging/cartola.1.gz DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/completions/cartola.bash
  DESTINATION share/bash-completion/completions RENAME cartola)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DESTINATION share/doc/cartola)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
  DESTINATION share/lintian/overrides RENAME cartola)

# `cpack -G DEB` in the build tree: a Debian package of the same layout under
# /usr, lintian-clean. The dependencies are computed from the binary by
# dpkg-shlibdeps.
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
# A package links the system's shared libraries: a build that carries its
# own copies makes none.
if(CARTOLA_STATIC_RUNTIME)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/packaging/refuse-package.cmake)
  file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "message(FATAL_ERROR \"This build carries its own C++ runtime, \"
    \"pugixml and zlib (CARTOLA_STATIC_RUNTIME): configure without it to make a package\")\n")
endif()
include(CPack)
