# The sound effects' loudness check (tools/sound-check), where libebur128 is installed (the test
# group of scripts/install-deps); CTest runs it on the committed waves.
pkg_check_modules(EBUR128 IMPORTED_TARGET libebur128)
if(EBUR128_FOUND)
  add_executable(novaray_sound_check ${CMAKE_SOURCE_DIR}/tools/sound-check/sound_check.cpp)
  target_link_libraries(novaray_sound_check PRIVATE novaray_core PkgConfig::EBUR128)
  add_test(NAME sound_loudness_order COMMAND novaray_sound_check ${CMAKE_SOURCE_DIR}/d)
endif()
# Built with the tests, so every configuration that runs them (make asan too) has it.
if(EBUR128_FOUND AND TARGET novaray_tests)
  add_dependencies(novaray_tests novaray_sound_check)
endif()
