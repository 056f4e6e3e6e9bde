# Cross-compiling the server with MinGW-w64. Programs and DLLs need nothing but Windows itself.

add_link_options(-static -s)

set(libraries ${PROJECT_BINARY_DIR}/libraries)
if(NOT EXISTS ${libraries}/complete)
  message(NOTICE "Building libjpeg and libgsm for Windows")
  execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows-libraries
      ${CMAKE_C_COMPILER} ${CMAKE_SYSTEM_PROCESSOR} ${libraries}
    OUTPUT_VARIABLE log
    ERROR_VARIABLE log
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${log}")
  endif()
  file(TOUCH ${libraries}/complete)
endif()

# find_package sees these two libraries, and none of the machine's own.
set(CMAKE_FIND_ROOT_PATH ${libraries})
set(CMAKE_PREFIX_PATH ${libraries})
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
