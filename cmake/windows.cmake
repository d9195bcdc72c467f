# The Windows build (cmake/mingw-w64.cmake links every program statically,
# so no DLL but the system's own is needed): the test framework built from
# its sources, the tests run under Wine, and the release zip.

# The test framework from the sources Debian ships, built with this compiler.
set(CARTOLA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "googletest sources for the Windows build")
if(CARTOLA_TESTS AND CMAKE_CROSSCOMPILING AND NOT TARGET GTest::gtest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${CARTOLA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(library gtest gtest_main)
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
endif()
# The test lists are read when ctest runs (under Wine), not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# cpack -G ZIP: cartola-VERSION-win64.zip, one folder with the program, its
# manual beside it (where it looks for it), a README for Windows users,
# Cartola's licence and the notices of the libraries linked into the program.
install(TARGETS cartola RUNTIME DESTINATION . COMPONENT windows_zip)
install(FILES ${CARTOLA_DOC} DESTINATION . COMPONENT windows_zip)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/README-windows.txt DESTINATION . RENAME README.txt COMPONENT windows_zip)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT windows_zip)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows-notices.txt DESTINATION . RENAME NOTICES.txt COMPONENT windows_zip)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME cartola)
set(CARTOLA_ZIP_NAME cartola-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_FILE_NAME ${CARTOLA_ZIP_NAME})
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL windows_zip)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

if(CARTOLA_TESTS AND CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME Package.TheZipHoldsTheProgramThatRunsFromIt
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DZIP_NAME=${CARTOLA_ZIP_NAME}
            -DCPACK=${CMAKE_CPACK_COMMAND}
            -DRUNNER=${CMAKE_CROSSCOMPILING_EMULATOR} -P ${CMAKE_SOURCE_DIR}/tests/checks/windows_zip.cmake)
  set_tests_properties(Package.TheZipHoldsTheProgramThatRunsFromIt PROPERTIES LABELS e2e TIMEOUT 120)
endif()
