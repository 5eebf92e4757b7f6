# Fails, naming the files, when a source file differs from what clang-format makes of it, or
# a CMake file from what cmake-format makes of it (when CMAKE_FORMAT is given).

# The files, relative to ROOT, for which the command followed by the file's path fails.
function(failing_files result files)
  set(failing "")
  foreach(file IN LISTS files)
    execute_process(COMMAND ${ARGN} ${file} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
      file(RELATIVE_PATH relative ${ROOT} ${file})
      list(APPEND failing ${relative})
    endif()
  endforeach()
  set(${result} "${failing}" PARENT_SCOPE)
endfunction()

file(
  GLOB_RECURSE
  sources
  ${ROOT}/src/*.cpp
  ${ROOT}/src/*.h
  ${ROOT}/tests/*.cpp
  ${ROOT}/tests/*.h
  ${ROOT}/tests/*.c
  ${ROOT}/tools/*.cpp
  ${ROOT}/tools/*.h)
failing_files(bad "${sources}" ${CLANG_FORMAT} --style=file --dry-run --Werror)
if(CMAKE_FORMAT)
  file(
    GLOB_RECURSE
    build_files
    ${ROOT}/src/CMakeLists.txt
    ${ROOT}/tests/CMakeLists.txt
    ${ROOT}/tools/CMakeLists.txt
    ${ROOT}/packaging/CMakeLists.txt
    ${ROOT}/cmake/*.cmake)
  list(APPEND build_files ${ROOT}/CMakeLists.txt)
  failing_files(bad_build_files "${build_files}" ${CMAKE_FORMAT} -c ${ROOT}/.cmake-format.py
                --check)
  list(APPEND bad ${bad_build_files})
endif()
if(bad)
  list(JOIN bad "\n  " listed)
  message(FATAL_ERROR "Not formatted (run `make format`):\n  ${listed}")
endif()
