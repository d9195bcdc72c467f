# The libraries of the NES 2.0 database tools (tool d): pugixml reads the
# database, zlib gives the CRC32. Sets CARTOLA_DATABASE_TOOLS and
# CARTOLA_DATABASE_LIBRARIES; without the libraries (a Windows build only)
# the tools' sources are left out and a stand-in says the build has none.
set(CARTOLA_DATABASE_SOURCES image/nes_database.cpp image/database_places.cpp image/database_header.cpp
  image/rom_checksums.cpp tools/database_check.cpp tools/database_lists.cpp tools/database_repair.cpp)
set(CARTOLA_DATABASE_STAND_IN tools/database_absent.cpp)
list(TRANSFORM CARTOLA_DATABASE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/src/)
list(TRANSFORM CARTOLA_DATABASE_STAND_IN PREPEND ${CMAKE_SOURCE_DIR}/src/)

if(WIN32)
  find_package(pugixml CONFIG QUIET)
  find_package(ZLIB QUIET)
else()
  find_package(pugixml CONFIG REQUIRED)  # Debian: libpugixml-dev
  find_package(ZLIB REQUIRED)            # Debian: zlib1g-dev
endif()

if(TARGET pugixml::pugixml AND TARGET ZLIB::ZLIB)
  set(CARTOLA_DATABASE_TOOLS ON)
  # The static pugixml where there is one: the program carries its own C++
  # runtime, which a shared pugixml would bring in a second time.
  if(TARGET pugixml::static)
    set(CARTOLA_DATABASE_LIBRARIES pugixml::static ZLIB::ZLIB)
  else()
    set(CARTOLA_DATABASE_LIBRARIES pugixml::pugixml ZLIB::ZLIB)
  endif()
  list(REMOVE_ITEM TOOLS_SOURCES ${CARTOLA_DATABASE_STAND_IN})
else()
  set(CARTOLA_DATABASE_TOOLS OFF)
  message(STATUS "pugixml or zlib not found: the NES 2.0 database tools are left out")
  list(REMOVE_ITEM IMAGE_SOURCES ${CARTOLA_DATABASE_SOURCES})
  list(REMOVE_ITEM TOOLS_SOURCES ${CARTOLA_DATABASE_SOURCES})
endif()
