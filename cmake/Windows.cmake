# The game for 64-bit Windows, cross-built with MinGW-w64 (cmake/mingw-w64-x86_64.cmake) on the
# libraries scripts/windows-deps built from Debian's source packages (NOVA_WIN_DEPS: the folder it
# printed, holding prefix/ and src/imgui/). The same rooms and the same SDL door as on Linux;
# what is Windows's own is the resource file (icon, version, manifest) and a few _WIN32 seams.
#
# Leaves novaray.exe with d/ and the font beside it in the build folder, the cross-built unit
# tests (novaray_tests.exe), and the target `windows_zip` for dist/novaray-<version>-windows-x64.zip.

if(NOT NOVA_WIN_DEPS OR NOT EXISTS ${NOVA_WIN_DEPS}/prefix/lib/libSDL2.a)
  message(FATAL_ERROR "NOVA_WIN_DEPS must name the folder scripts/windows-deps built (make windows does it)")
endif()
set(NOVA_WIN_PREFIX ${NOVA_WIN_DEPS}/prefix)
set(NOVA_IMGUI_SOURCE ${NOVA_WIN_DEPS}/src/imgui)
set(NOVA_FONT_FILE "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf" CACHE FILEPATH
    "The face shipped beside the program (the one the Linux build finds installed)")
set(NOVA_FONT_LICENSE /usr/share/doc/fonts-ipafont-gothic/copyright)
foreach(f ${NOVA_FONT_FILE} ${NOVA_FONT_LICENSE})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "${f} is missing: install fonts-ipafont-gothic (scripts/install-deps does)")
  endif()
endforeach()

find_package(SDL2 REQUIRED CONFIG PATHS ${NOVA_WIN_PREFIX} NO_DEFAULT_PATH)
find_package(Threads REQUIRED)
# SDL2_ttf with the HarfBuzz and FreeType under it, in the order the linker needs them.
add_library(nova_sdl2_ttf INTERFACE)
target_include_directories(nova_sdl2_ttf SYSTEM INTERFACE ${NOVA_WIN_PREFIX}/include/SDL2)
target_link_libraries(nova_sdl2_ttf INTERFACE ${NOVA_WIN_PREFIX}/lib/libSDL2_ttf.a ${NOVA_WIN_PREFIX}/lib/libharfbuzz.a
                      ${NOVA_WIN_PREFIX}/lib/libfreetype.a SDL2::SDL2-static)
# Only the static runtime: the zip carries no MinGW DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)

include(cmake/EmbedSheets.cmake)
# stb is header-only: the build machine's Debian headers (libstb-dev), as the Linux build uses.
find_path(NOVA_STB_INCLUDE stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# --- the core: everything but main, the SDL door and the browser's --------------------------------
# (and the ranking submission's libcurl side, which this build does not carry)
file(GLOB_RECURSE NOVA_CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER NOVA_CORE_SOURCES EXCLUDE REGEX "/src/platform/(sdl|web)/|/src/shell/main\\.cpp$|/src/shell/submit_curl\\.cpp$")
add_library(novaray_core STATIC ${NOVA_CORE_SOURCES} ${NOVA_EMBEDDED_SOURCES})
target_include_directories(novaray_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(novaray_core SYSTEM PRIVATE ${NOVA_STB_INCLUDE})
target_link_libraries(novaray_core PUBLIC nova_sdl2_ttf SDL2::SDL2-static)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/shell/command_line.cpp PROPERTIES
  COMPILE_DEFINITIONS NOVA_VERSION="${PROJECT_VERSION}")

# --- Dear ImGui from its Debian source, built as Debian builds it (stb from libstb) ----------------
add_library(nova_imgui STATIC
  ${NOVA_IMGUI_SOURCE}/imgui.cpp ${NOVA_IMGUI_SOURCE}/imgui_draw.cpp ${NOVA_IMGUI_SOURCE}/imgui_tables.cpp
  ${NOVA_IMGUI_SOURCE}/imgui_widgets.cpp ${NOVA_IMGUI_SOURCE}/backends/imgui_impl_sdl.cpp
  ${NOVA_IMGUI_SOURCE}/backends/imgui_impl_sdlrenderer.cpp ${CMAKE_SOURCE_DIR}/src/platform/sdl/imgui_stb.cpp)
target_compile_definitions(nova_imgui PRIVATE
  IMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION "IMGUI_STB_RECT_PACK_FILENAME=<stb_rect_pack.h>"
  IMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION "IMGUI_STB_TRUETYPE_FILENAME=<stb_truetype.h>")
target_include_directories(nova_imgui SYSTEM PUBLIC ${NOVA_IMGUI_SOURCE})
target_include_directories(nova_imgui SYSTEM PRIVATE ${NOVA_STB_INCLUDE})
target_compile_options(nova_imgui PRIVATE -w)
target_link_libraries(nova_imgui PUBLIC SDL2::SDL2-static)

# --- the SDL side of the door ----------------------------------------------------------------------
file(GLOB_RECURSE NOVA_SDL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/sdl/*.cpp)
list(FILTER NOVA_SDL_SOURCES EXCLUDE REGEX "/imgui_stb\\.cpp$")
add_library(novaray_sdl STATIC ${NOVA_SDL_SOURCES})
target_link_libraries(novaray_sdl PUBLIC novaray_core nova_imgui)
include(cmake/EmbedIcon.cmake OPTIONAL)  # the window's icon, where the SDL side has one built in

# --- the program: a GUI program with its icon, version and manifest --------------------------------
string(REPLACE "." "," NOVA_VERSION_COMMAS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
configure_file(${CMAKE_SOURCE_DIR}/data/windows/novaray.rc.in ${CMAKE_BINARY_DIR}/generated/novaray.rc @ONLY)
add_executable(novaray WIN32 src/shell/main.cpp ${CMAKE_BINARY_DIR}/generated/novaray.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/generated/novaray.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/data/windows/novaray.ico;${CMAKE_SOURCE_DIR}/data/windows/novaray.manifest")
target_include_directories(novaray PRIVATE ${CMAKE_SOURCE_DIR}/data/windows)
target_link_libraries(novaray PRIVATE novaray_sdl SDL2::SDL2main)
set_target_properties(novaray PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# d/ with the waves, and the face with its licence, beside the program.
file(GLOB NOVA_WAVES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/d/*.wav)
set(NOVA_BESIDE)
foreach(wave ${NOVA_WAVES})
  get_filename_component(name ${wave} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/d/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${wave} ${CMAKE_BINARY_DIR}/d/${name} DEPENDS ${wave})
  list(APPEND NOVA_BESIDE ${CMAKE_BINARY_DIR}/d/${name})
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/ipagp.ttf ${CMAKE_BINARY_DIR}/LICENSE-IPA-Font.txt
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${NOVA_FONT_FILE} ${CMAKE_BINARY_DIR}/ipagp.ttf
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${NOVA_FONT_LICENSE} ${CMAKE_BINARY_DIR}/LICENSE-IPA-Font.txt
  DEPENDS ${NOVA_FONT_FILE} ${NOVA_FONT_LICENSE})
list(APPEND NOVA_BESIDE ${CMAKE_BINARY_DIR}/ipagp.ttf ${CMAKE_BINARY_DIR}/LICENSE-IPA-Font.txt)
add_custom_target(novaray_beside ALL DEPENDS ${NOVA_BESIDE})
add_dependencies(novaray novaray_beside)

# --- the portable zip ------------------------------------------------------------------------------
set(NOVA_ZIP_NAME novaray-${PROJECT_VERSION}-windows-x64)
set(NOVA_ZIP ${CMAKE_SOURCE_DIR}/dist/${NOVA_ZIP_NAME}.zip)
set(NOVA_STAGE ${CMAKE_BINARY_DIR}/zip/${NOVA_ZIP_NAME})
set(NOVA_ZIP_EXTRA)
if(EXISTS ${CMAKE_SOURCE_DIR}/LICENSE)
  set(NOVA_ZIP_EXTRA COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${NOVA_STAGE}/LICENSE.txt)
endif()
add_custom_command(OUTPUT ${NOVA_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${NOVA_STAGE}/d ${CMAKE_SOURCE_DIR}/dist
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:novaray> ${NOVA_STAGE}/novaray.exe
  COMMAND ${CMAKE_STRIP} --strip-debug ${NOVA_STAGE}/novaray.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${NOVA_WAVES} ${NOVA_STAGE}/d/
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/ipagp.ttf ${CMAKE_BINARY_DIR}/LICENSE-IPA-Font.txt ${NOVA_STAGE}/
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/windows/README-Windows.txt ${NOVA_STAGE}/README.txt
  ${NOVA_ZIP_EXTRA}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${NOVA_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip ${CMAKE_COMMAND} -E tar cf ${NOVA_ZIP} --format=zip ${NOVA_ZIP_NAME}
  DEPENDS novaray novaray_beside ${NOVA_WAVES} ${CMAKE_SOURCE_DIR}/data/windows/README-Windows.txt
  COMMENT "Packing ${NOVA_ZIP_NAME}.zip"
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${NOVA_ZIP})

# --- the unit tests, cross-built with GoogleTest from the build machine's Debian source ------------
set(NOVA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source (libgtest-dev)")
if(EXISTS ${NOVA_GTEST_SOURCE}/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${NOVA_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  file(GLOB_RECURSE NOVA_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
  # What tests POSIX-only behaviour (signals, child processes, file modes and flags), X, or the SDL
  # door through the environment (setenv) stays on Linux; the real-window smoke test under Wine
  # covers the door (docs/windows.md).
  list(FILTER NOVA_TEST_SOURCES EXCLUDE REGEX "/tests/server/")  # the ranking server is Linux's alone
  list(FILTER NOVA_TEST_SOURCES EXCLUDE REGEX
       "/tests/(frontend/(save_faults|shared_folder)|platform/(save_kill|sdl_exit|no_font|sdl_start|sdl_platform|sdl_joysticks|sdl_audio|sdl_icon|sdl_x11_put|platform_faults)|replay/(replay_window|replay_side_paths))_test\\.cpp$")
  add_executable(novaray_tests ${NOVA_TEST_SOURCES})
  target_include_directories(novaray_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(novaray_tests PRIVATE novaray_sdl gtest gmock gtest_main Threads::Threads)
  target_compile_definitions(novaray_tests PRIVATE NOVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(novaray_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()
