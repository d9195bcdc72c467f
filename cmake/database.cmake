# The libraries of the NES 2.0 database (tool d): pugixml reads the
# database, zlib gives the CRC32. Sets CARTOLA_DATABASE_TOOLS and
# CARTOLA_DATABASE_LIBRARIES, and CARTOLA_ARCHIVE_LIBRARIES where the archive
# reader (libarchive: .zip, .7z, .gz) is built too. Which sources go with
# them is the top CMakeLists' folder rule: no file is named here.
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
  if(TARGET LibArchive::LibArchive)
    set(CARTOLA_ARCHIVE_LIBRARIES LibArchive::LibArchive)
    # CARTOLA_STATIC_RUNTIME: the static libarchive and its decompressors.
    # The shared one loads 13 libraries (an XML parser and ICU among them)
    # at every run's start, used or not: about 1.2 ms and 3.4 MB a run.
    # zstd has no static library here; its shared one needs nothing more.
    if(CARTOLA_STATIC_RUNTIME AND CARTOLA_STATIC_ZLIB)
      find_library(CARTOLA_STATIC_LIBARCHIVE NAMES libarchive.a)
      find_library(CARTOLA_STATIC_NETTLE NAMES libnettle.a)
      find_library(CARTOLA_STATIC_LZMA NAMES liblzma.a)
      find_library(CARTOLA_STATIC_BZ2 NAMES libbz2.a)
      find_library(CARTOLA_ZSTD NAMES zstd libzstd.so.1)
      if(CARTOLA_STATIC_LIBARCHIVE AND CARTOLA_STATIC_NETTLE AND CARTOLA_STATIC_LZMA AND CARTOLA_STATIC_BZ2
         AND CARTOLA_ZSTD)
        set(CARTOLA_ARCHIVE_LIBRARIES ${CARTOLA_STATIC_LIBARCHIVE} ${CARTOLA_STATIC_NETTLE} ${CARTOLA_STATIC_LZMA}
            ${CARTOLA_STATIC_BZ2} ${CARTOLA_STATIC_ZLIB} ${CARTOLA_ZSTD})
      endif()
    endif()
  else()
    message(STATUS "libarchive not found: archives are named as unsupported")
  endif()
else()
  set(CARTOLA_DATABASE_TOOLS OFF)
  message(STATUS "pugixml or zlib not found: the NES 2.0 database tools are left out")
endif()
