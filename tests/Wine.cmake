# What the tests need in order to run as Windows programs under Wine.

# Debian has no GoogleTest for MinGW, but it ships the sources.
set(INSTALL_GTEST OFF)
add_subdirectory(/usr/src/googletest googletest EXCLUDE_FROM_ALL SYSTEM)

# An unoptimised test has more sections than an ordinary object file holds.
add_compile_options(-Wa,-mbig-obj)

# The first boot makes the prefix. It takes a while, so it is part of the build.
set(wine ${CMAKE_CROSSCOMPILING_EMULATOR})
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/wine/complete
  COMMAND ${wine} --start
  COMMAND ${wine} --stop
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/wine/complete
  COMMENT "Making the Wine prefix")
add_custom_target(wine_prefix DEPENDS ${PROJECT_BINARY_DIR}/wine/complete)

# Tests that require the fixture ORVO_WINE_FIXTURE share one boot, and nothing of it outlasts them.
# A test of zulserver.exe may have to restart Wine, so those have a boot of their own, afterwards,
# the fixture of the same name with "_e2e". Each Windows build has its own prefix and fixtures.
set(ORVO_WINE_FIXTURE ${ORVO_TEST_PREFIX}wine)
foreach(fixture ${ORVO_WINE_FIXTURE} ${ORVO_WINE_FIXTURE}_e2e)
  add_test(NAME ${fixture}/start COMMAND ${wine} --start)
  add_test(NAME ${fixture}/stop COMMAND ${wine} --stop)
  set_tests_properties(${fixture}/start PROPERTIES FIXTURES_SETUP ${fixture})
  set_tests_properties(${fixture}/stop PROPERTIES FIXTURES_CLEANUP ${fixture})
endforeach()
set_tests_properties(${ORVO_WINE_FIXTURE}_e2e/start PROPERTIES
  DEPENDS ${ORVO_WINE_FIXTURE}/stop)
