# Finds libgsm, which ships neither a CMake nor a pkg-config file, as the target Gsm::Gsm.

find_path(Gsm_INCLUDE_DIR gsm.h PATH_SUFFIXES gsm)
find_library(Gsm_LIBRARY gsm)
mark_as_advanced(Gsm_INCLUDE_DIR Gsm_LIBRARY)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Gsm REQUIRED_VARS Gsm_LIBRARY Gsm_INCLUDE_DIR)

if(Gsm_FOUND AND NOT TARGET Gsm::Gsm)
  add_library(Gsm::Gsm UNKNOWN IMPORTED)
  set_target_properties(Gsm::Gsm PROPERTIES
    IMPORTED_LOCATION ${Gsm_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${Gsm_INCLUDE_DIR})
endif()
