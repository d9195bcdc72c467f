# The libraries of the NES 2.0 database tools (tool d): pugixml reads the
# database, zlib gives the CRC32. Sets CARTOLA_DATABASE_TOOLS and
# CARTOLA_DATABASE_LIBRARIES; without the libraries (a Windows build only)
# the tools' sources are left out and a stand-in says the build has none.
set(CARTOLA_DATABASE_SOURCES image/nes_database.cpp image/database_places.cpp image/database_header.cpp
  image/rom_checksums.cpp image/crc32.cpp image/hash_pool.cpp image/database_loading.cpp tools/database_check.cpp tools/database_lists.cpp tools/database_repair.cpp
  tools/rom_facts.cpp)
set(CARTOLA_DATABASE_STAND_IN tools/database_absent.cpp)
list(TRANSFORM CARTOLA_DATABASE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/src/)
list(TRANSFORM CARTOLA_DATABASE_STAND_IN PREPEND ${CMAKE_SOURCE_DIR}/src/)
# The archive reader (libarchive: .zip, .7z, .gz) goes with the database
# tools; without libarchive its stand-in names every archive as unsupported.
set(CARTOLA_ARCHIVE_READER ${CMAKE_SOURCE_DIR}/src/image/archive_reader.cpp)
set(CARTOLA_ARCHIVE_STAND_IN ${CMAKE_SOURCE_DIR}/src/image/archive_absent.cpp)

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
  include(${CMAKE_CURRENT_LIST_DIR}/libarchive.cmake)
else()
  find_package(pugixml CONFIG REQUIRED)  # Debian: libpugixml-dev
  find_package(ZLIB REQUIRED)            # Debian: zlib1g-dev
  find_package(LibArchive)               # Debian: libarchive-dev
endif()

if(TARGET pugixml::pugixml AND TARGET ZLIB::ZLIB)
  set(CARTOLA_DATABASE_TOOLS ON)
  # The system's shared libraries, as a distribution's package links them
  # (pugixml::pugixml is the shared one where both are installed).
  set(CARTOLA_DATABASE_LIBRARIES pugixml::pugixml ZLIB::ZLIB)
  # CARTOLA_STATIC_RUNTIME: the static pugixml and zlib where they are there.
  # The program then carries its own C++ runtime, which a shared pugixml
  # would bring in a second time, and each shared library left out saves a
  # run's start 9 system calls. (The C library's own static math library is
  # not linked in: it is made for a static C library only.)
  if(CARTOLA_STATIC_RUNTIME AND TARGET pugixml::static)
    set(CARTOLA_DATABASE_LIBRARIES pugixml::static ZLIB::ZLIB)
    find_library(CARTOLA_STATIC_ZLIB NAMES libz.a)
    if(CARTOLA_STATIC_ZLIB)
      set(CARTOLA_DATABASE_LIBRARIES pugixml::static ${CARTOLA_STATIC_ZLIB})
    endif()
  endif()
  list(REMOVE_ITEM TOOLS_SOURCES ${CARTOLA_DATABASE_STAND_IN})
  if(TARGET LibArchive::LibArchive)
    list(APPEND CARTOLA_DATABASE_LIBRARIES LibArchive::LibArchive)
    list(REMOVE_ITEM IMAGE_SOURCES ${CARTOLA_ARCHIVE_STAND_IN})
  else()
    message(STATUS "libarchive not found: archives are named as unsupported")
    list(REMOVE_ITEM IMAGE_SOURCES ${CARTOLA_ARCHIVE_READER})
  endif()
else()
  list(REMOVE_ITEM IMAGE_SOURCES ${CARTOLA_ARCHIVE_READER})
  set(CARTOLA_DATABASE_TOOLS OFF)
  message(STATUS "pugixml or zlib not found: the NES 2.0 database tools are left out")
  list(REMOVE_ITEM IMAGE_SOURCES ${CARTOLA_DATABASE_SOURCES})
  list(REMOVE_ITEM TOOLS_SOURCES ${CARTOLA_DATABASE_SOURCES})
endif()
