# Dear ImGui for the menu bar and the dialogs of the real window.
#
# Debian's libimgui.a holds the core and the SDL2 input backend but not the SDL_Renderer
# drawing backend; the same package ships that backend's source, which is compiled here.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
find_file(NOVA_IMGUI_SDLRENDERER_SOURCE imgui_impl_sdlrenderer.cpp
  PATHS /usr/share/doc/libimgui-dev/examples/backends
  NO_DEFAULT_PATH)
if(NOT NOVA_IMGUI_SDLRENDERER_SOURCE)
  message(FATAL_ERROR "imgui_impl_sdlrenderer.cpp not found in /usr/share/doc/libimgui-dev/examples/backends: "
                      "install libimgui-dev (scripts/install-deps does) or set NOVA_IMGUI_SDLRENDERER_SOURCE")
endif()
find_path(NOVA_IMGUI_BACKENDS_DIR imgui_impl_sdlrenderer.h PATHS ${IMGUI_INCLUDE_DIRS} PATH_SUFFIXES backends
  NO_DEFAULT_PATH)
if(NOT NOVA_IMGUI_BACKENDS_DIR)
  message(FATAL_ERROR "imgui_impl_sdlrenderer.h not found under ${IMGUI_INCLUDE_DIRS}: install libimgui-dev")
endif()
# Someone else's code: built without our warning flags, beside its own header.
set_source_files_properties(${NOVA_IMGUI_SDLRENDERER_SOURCE} PROPERTIES
  COMPILE_OPTIONS "-w"
  INCLUDE_DIRECTORIES "${IMGUI_INCLUDE_DIRS};${NOVA_IMGUI_BACKENDS_DIR}")
target_sources(novaray_sdl PRIVATE ${NOVA_IMGUI_SDLRENDERER_SOURCE})
target_include_directories(novaray_sdl PUBLIC ${IMGUI_INCLUDE_DIRS})
# ImGui makes its atlas with stb_truetype and stb_rect_pack, which Debian's package takes from the
# shared libstb. They are compiled in instead and linked right after ImGui: one library fewer to
# load, and keep resident, at every start.
find_library(NOVA_IMGUI_LIBRARY imgui HINTS ${IMGUI_LIBRARY_DIRS} REQUIRED)
add_library(nova_imgui_stb STATIC ${CMAKE_SOURCE_DIR}/src/platform/sdl/imgui_stb.cpp)
target_include_directories(nova_imgui_stb SYSTEM PRIVATE ${NOVA_STB_INCLUDE})
target_compile_options(nova_imgui_stb PRIVATE -w)
target_link_libraries(novaray_sdl PUBLIC ${NOVA_IMGUI_LIBRARY} nova_imgui_stb)
