# The replay reader's fuzz target (libFuzzer), built only with clang:
#   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz && cmake --build build-fuzz --target replay_fuzz
#   build-fuzz/replay_fuzz -max_total_time=60 tests/replays
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(replay_fuzz ${CMAKE_SOURCE_DIR}/fuzz/replay_fuzz.cpp
                             ${CMAKE_SOURCE_DIR}/src/replay/replay_format.cpp)
  target_include_directories(replay_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(replay_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(replay_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
