# The libraries of the NES 2.0 database tools (tool d): pugixml reads the
# database, zlib gives the CRC32. Sets CARTOLA_DATABASE_TOOLS and
# CARTOLA_DATABASE_LIBRARIES; without the libraries (a Windows build only)
# the tools' sources are left out and a stand-in says the build has none.
set(CARTOLA_DATABASE_SOURCES image/nes_database.cpp image/database_places.cpp image/database_header.cpp
  image/rom_checksums.cpp image/crc32.cpp image/hash_pool.cpp image/database_loading.cpp tools/database_check.cpp tools/database_lists.cpp tools/database_repair.cpp
  tools/rom_facts.cpp tools/facts_lines.cpp)
set(CARTOLA_DATABASE_STAND_IN tools/database_absent.cpp)
list(TRANSFORM CARTOLA_DATABASE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/src/)
list(TRANSFORM CARTOLA_DATABASE_STAND_IN PREPEND ${CMAKE_SOURCE_DIR}/src/)

if(WIN32)
  # The cross build compiles both from Debian's source packages (.ci/run
  # fetches them with apt-get source); without them the tools are left out.
  set(CARTOLA_PUGIXML_SOURCE "" CACHE PATH "pugixml sources (Debian source package) for the Windows build")
  set(CARTOLA_ZLIB_SOURCE "" CACHE PATH "zlib sources (Debian source package) for the Windows build")
  if(EXISTS ${CARTOLA_PUGIXML_SOURCE}/src/pugixml.cpp AND NOT TARGET pugixml::pugixml)
    add_library(cartola_pugixml STATIC ${CARTOLA_PUGIXML_SOURCE}/src/pugixml.cpp)
    target_include_directories(cartola_pugixml SYSTEM PUBLIC ${CARTOLA_PUGIXML_SOURCE}/src)
    add_library(pugixml::pugixml ALIAS cartola_pugixml)
  endif()
  if(EXISTS ${CARTOLA_ZLIB_SOURCE}/crc32.c AND NOT TARGET ZLIB::ZLIB)
    enable_language(C)
    # CRC32 is all the program takes from zlib.
    add_library(cartola_zlib STATIC ${CARTOLA_ZLIB_SOURCE}/crc32.c ${CARTOLA_ZLIB_SOURCE}/zutil.c)
    target_include_directories(cartola_zlib SYSTEM PUBLIC ${CARTOLA_ZLIB_SOURCE})
    target_compile_options(cartola_zlib PRIVATE -w)
    add_library(ZLIB::ZLIB ALIAS cartola_zlib)
  endif()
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
    # Where the static zlib is there, it is linked in: each shared library
    # costs a run's start 9 system calls. (The C library's own static math
    # library is not: it is made for a static C library only.)
    if(NOT WIN32 AND NOT CARTOLA_SANITIZE)
      find_library(CARTOLA_STATIC_ZLIB NAMES libz.a)
      if(CARTOLA_STATIC_ZLIB)
        list(REMOVE_ITEM CARTOLA_DATABASE_LIBRARIES ZLIB::ZLIB)
        list(APPEND CARTOLA_DATABASE_LIBRARIES ${CARTOLA_STATIC_ZLIB})
      endif()
    endif()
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
