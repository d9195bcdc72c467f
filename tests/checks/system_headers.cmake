# Fails when a source outside a system's own platform folder includes one of
# that system's headers or reads errno, or one outside src/platform asks
# which system it is built for: the rest of the program stays portable.
# Run as: cmake -DSOURCE_DIR=<src> -P system_headers.cmake
set(posix_headers "unistd\\.h|fcntl\\.h|termios\\.h|signal\\.h|poll\\.h|dirent\\.h|sys/[a-z_]+\\.h|csignal|cerrno|errno\\.h")
set(windows_headers "windows\\.h|winbase\\.h|wincon\\.h|io\\.h")
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
set(offences "")
foreach(source ${sources})
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${source})
  file(STRINGS ${source} lines)
  foreach(line ${lines})
    if(NOT relative MATCHES "^platform/posix/" AND
       (line MATCHES "#include <(${posix_headers})>" OR line MATCHES "[^a-zA-Z_]errno[^a-zA-Z_]"))
      list(APPEND offences "${relative}: ${line}")
    endif()
    if(NOT relative MATCHES "^platform/windows/" AND line MATCHES "#include <(${windows_headers})>")
      list(APPEND offences "${relative}: ${line}")
    endif()
    if(NOT relative MATCHES "^platform/" AND line MATCHES "^[ \t]*#[ \t]*if.*_WIN32")
      list(APPEND offences "${relative}: ${line}")
    endif()
  endforeach()
endforeach()
if(offences)
  list(JOIN offences "\n" report)
  message(FATAL_ERROR "System headers outside their platform folder:\n${report}")
endif()
