# Fails unless `cpack -G ZIP` makes the release zip, the zip holds the
# program, its manual, the README, the licence and the libraries' notices in
# one folder, the notices naming every library linked in, and the program run from
# the unpacked folder passes its documentation check (the usage screen,
# exit code 0) and tells a missing file (exit code 1).
# Run as: cmake -DBUILD_DIR=<build> -DZIP_NAME=<name> -DCPACK=<cpack> -DRUNNER=<wine-run> -P windows_zip.cmake
execute_process(COMMAND ${CPACK} -G ZIP WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE log)
if(NOT result EQUAL 0 OR NOT EXISTS ${BUILD_DIR}/${ZIP_NAME}.zip)
  message(FATAL_ERROR "cpack made no ${ZIP_NAME}.zip:\n${log}")
endif()

set(unpacked ${BUILD_DIR}/zip-check)
file(REMOVE_RECURSE ${unpacked})
file(ARCHIVE_EXTRACT INPUT ${BUILD_DIR}/${ZIP_NAME}.zip DESTINATION ${unpacked})
file(GLOB_RECURSE held RELATIVE ${unpacked} ${unpacked}/*)
list(SORT held)
set(expected ${ZIP_NAME}/LICENSE.txt ${ZIP_NAME}/NOTICES.txt ${ZIP_NAME}/README.txt ${ZIP_NAME}/cartola.exe
  ${ZIP_NAME}/cartola.txt)
if(NOT held STREQUAL expected)
  message(FATAL_ERROR "The zip holds ${held}, not ${expected}")
endif()

set(folder ${unpacked}/${ZIP_NAME})
file(READ ${folder}/LICENSE.txt licence)
file(READ ${folder}/NOTICES.txt notices)
foreach(notice "Copyright (c) 2026 the Cartola developers" "Permission is hereby granted")
  string(FIND "${licence}" "${notice}" at)
  if(at LESS 0)
    message(FATAL_ERROR "LICENSE.txt lacks \"${notice}\"")
  endif()
endforeach()
foreach(notice "Arseny Kapoulkine" "Jean-loup Gailly and Mark Adler" "Tim Kientzle" "mingw-w64 project"
               "GCC RUNTIME LIBRARY EXCEPTION")
  string(FIND "${notices}" "${notice}" at)
  if(at LESS 0)
    message(FATAL_ERROR "NOTICES.txt lacks the notice of \"${notice}\"")
  endif()
endforeach()
function(run_cartola expected_code expected_text)
  execute_process(COMMAND ${RUNNER} ${folder}/cartola.exe ${ARGN} WORKING_DIRECTORY ${folder}
    INPUT_FILE /dev/null OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE code)
  string(FIND "${output}" "${expected_text}" at)
  if(NOT code EQUAL expected_code OR at LESS 0)
    message(FATAL_ERROR "cartola.exe ${ARGN}: exit code ${code}, output:\n${output}\n${errors}")
  endif()
endfunction()
run_cartola(0 "Cartola Usage Screen")
run_cartola(1 "File not found: missing.nes" missing.nes)
file(REMOVE_RECURSE ${unpacked})
