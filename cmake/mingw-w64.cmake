# Cross-compiling for 64-bit Windows with mingw-w64 (Debian's mingw-w64
# package). The POSIX thread model gives std::thread to the test programs.
# Programs built here run under Wine when it is installed (ctest, the test
# of the release zip).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CARTOLA_MINGW x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${CARTOLA_MINGW}-g++-posix ${CARTOLA_MINGW}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${CARTOLA_MINGW}-gcc-posix ${CARTOLA_MINGW}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${CARTOLA_MINGW}-windres)

# Every program links statically: nothing to ship but the .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_FIND_ROOT_PATH /usr/${CARTOLA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(CARTOLA_WINE wine)
if(CARTOLA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
endif()
