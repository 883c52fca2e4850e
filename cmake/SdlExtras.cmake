# The SDL side's menu bar library, and programs on the SDL side beyond the game itself.
include(${CMAKE_CURRENT_LIST_DIR}/ImGui.cmake)

# The frame loop's pacing, measured in a real window: `cmake --build <dir> --target pacing`
# runs it (on its own Xvfb when there is no DISPLAY).
add_executable(novaray_pacing ${CMAKE_SOURCE_DIR}/bench/pacing/pacing_main.cpp)
target_link_libraries(novaray_pacing PRIVATE novaray_sdl)
add_custom_target(pacing
  COMMAND bash ${CMAKE_SOURCE_DIR}/bench/pacing/run-pacing.sh $<TARGET_FILE:novaray_pacing>
  DEPENDS novaray_pacing
  USES_TERMINAL)
