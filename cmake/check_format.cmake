# Fails, naming the files, when a source file differs from what clang-format makes of it, or
# a CMake file from what cmake-format makes of it (when CMAKE_FORMAT is given).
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
set(bad "")
foreach(source IN LISTS sources)
  execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run --Werror ${source}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 0)
    file(RELATIVE_PATH relative ${ROOT} ${source})
    list(APPEND bad ${relative})
  endif()
endforeach()
if(CMAKE_FORMAT)
  file(
    GLOB_RECURSE
    build_files
    ${ROOT}/src/CMakeLists.txt
    ${ROOT}/tests/CMakeLists.txt
    ${ROOT}/tools/CMakeLists.txt
    ${ROOT}/packaging/CMakeLists.txt
    ${ROOT}/cmake/*.cmake)
  foreach(build_file IN LISTS build_files ITEMS ${ROOT}/CMakeLists.txt)
    execute_process(COMMAND ${CMAKE_FORMAT} -c ${ROOT}/.cmake-format.py --check ${build_file}
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(NOT result EQUAL 0)
      file(RELATIVE_PATH relative ${ROOT} ${build_file})
      list(APPEND bad ${relative})
    endif()
  endforeach()
endif()
if(bad)
  list(JOIN bad "\n  " listed)
  message(FATAL_ERROR "Not formatted (run `make format`):\n  ${listed}")
endif()
