# The game in a web browser: the shared rooms plus the door in src/platform/web/, linked by
# emscripten into novaray.js, novaray.wasm and novaray.data beside the page of web/.
#
# Asyncify lets BusyWait, the name entry's loop and the two dialogs wait the way they do on the
# desktop (the door's Idle sleeps through the browser's event loop), so no game file changes.

set(NOVA_WEB_OUT ${CMAKE_BINARY_DIR})
set(NOVA_FONT_FILE "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf" CACHE FILEPATH
    "The Japanese face the browser build's subset is cut from")

include(cmake/EmbedSheets.cmake)

file(GLOB_RECURSE NOVA_WEB_SHARED CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
# The desktop's own parts: SDL, the test platform, main, and the files that lean on SDL2_ttf and
# glibc's code pages; the door brings its own of each.
list(FILTER NOVA_WEB_SHARED EXCLUDE REGEX
     "/src/platform/(sdl|headless|web)/|/src/shell/main\.cpp$|/src/shell/submit_curl\.cpp$|/src/platform/(font|ttf_line)\.cpp$|/src/frontend/shift_jis\.cpp$")
file(GLOB NOVA_WEB_DOOR CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)

add_executable(novaray ${NOVA_WEB_SHARED} ${NOVA_WEB_DOOR} ${NOVA_EMBEDDED_SOURCES})
target_include_directories(novaray PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_include_directories(novaray SYSTEM PRIVATE /usr/include/stb)
# clang warns of a few constants kept for the reader; they are not faults.
target_compile_options(novaray PRIVATE -fexceptions -Wno-unused-const-variable)

# The font subset: the characters the game and the page can show, renamed as the face's licence asks.
set(NOVA_WEB_FONT ${NOVA_WEB_OUT}/subset/novaray-gothic.ttf)
file(GLOB_RECURSE NOVA_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h
     ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js)
add_custom_command(OUTPUT ${NOVA_WEB_FONT}
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/make-web-font ${NOVA_FONT_FILE} ${NOVA_WEB_FONT} ${CMAKE_SOURCE_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make-web-font ${NOVA_TEXT_SOURCES}
  COMMENT "Cutting the font subset for the browser")

# The waves, packed under /nova/pack; the saves live in /nova/d (IndexedDB).
file(GLOB NOVA_WEB_WAVES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/d/*.wav)
# (the font is not packed: the page fetches it once for the game and its menu bar)
set(NOVA_WEB_PACKED)
foreach(wave ${NOVA_WEB_WAVES})
  get_filename_component(name ${wave} NAME)
  add_custom_command(OUTPUT ${NOVA_WEB_OUT}/pack/waves/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${wave} ${NOVA_WEB_OUT}/pack/waves/${name}
    DEPENDS ${wave})
  list(APPEND NOVA_WEB_PACKED ${NOVA_WEB_OUT}/pack/waves/${name})
endforeach()
add_custom_target(novaray_pack DEPENDS ${NOVA_WEB_PACKED})
add_dependencies(novaray novaray_pack)

set(NOVA_WEB_PRE ${CMAKE_SOURCE_DIR}/web/pre.js)
target_link_options(novaray PRIVATE
  -fexceptions
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -lidbfs.js
  --pre-js ${NOVA_WEB_PRE}
  "--preload-file=${NOVA_WEB_OUT}/pack@/nova/pack")
set_property(TARGET novaray APPEND PROPERTY LINK_DEPENDS ${NOVA_WEB_PRE} ${NOVA_WEB_PACKED})
set_target_properties(novaray PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${NOVA_WEB_OUT})

# The page itself and the font's licence beside it.
set(NOVA_WEB_PAGE_FILES index.html style.css page.js loading.js gamepad.js touch.js offline.js manifest.webmanifest)
set(NOVA_WEB_PAGE_COPIES)
foreach(name ${NOVA_WEB_PAGE_FILES})
  add_custom_command(OUTPUT ${NOVA_WEB_OUT}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/${name} ${NOVA_WEB_OUT}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${name})
  list(APPEND NOVA_WEB_PAGE_COPIES ${NOVA_WEB_OUT}/${name})
endforeach()
# The page's icon: the ship icon the desktop install ships.
foreach(size 32 256)
  set(icon ${CMAKE_SOURCE_DIR}/data/icons/${size}x${size}/io.github.novaray.NovaRay.png)
  add_custom_command(OUTPUT ${NOVA_WEB_OUT}/icon-${size}.png
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${icon} ${NOVA_WEB_OUT}/icon-${size}.png
    DEPENDS ${icon})
  list(APPEND NOVA_WEB_PAGE_COPIES ${NOVA_WEB_OUT}/icon-${size}.png)
endforeach()
add_custom_command(OUTPUT ${NOVA_WEB_OUT}/font/novaray-gothic.ttf ${NOVA_WEB_OUT}/font/LICENSE-IPA-Font.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${NOVA_WEB_OUT}/font
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${NOVA_WEB_FONT} ${NOVA_WEB_OUT}/font/novaray-gothic.ttf
  COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/doc/fonts-ipafont-gothic/copyright
          ${NOVA_WEB_OUT}/font/LICENSE-IPA-Font.txt
  DEPENDS ${NOVA_WEB_FONT})
# One target owns the font, so a parallel build cuts it once.
add_custom_target(novaray_font DEPENDS ${NOVA_WEB_OUT}/font/novaray-gothic.ttf)
add_custom_target(novaray_page ALL DEPENDS ${NOVA_WEB_PAGE_COPIES})
add_dependencies(novaray_page novaray_font)

# The installed game's icons, from the desktop's.
foreach(size 128 256)
  add_custom_command(OUTPUT ${NOVA_WEB_OUT}/icons/icon-${size}.png
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${CMAKE_SOURCE_DIR}/data/icons/${size}x${size}/io.github.novaray.NovaRay.png ${NOVA_WEB_OUT}/icons/icon-${size}.png
    DEPENDS ${CMAKE_SOURCE_DIR}/data/icons/${size}x${size}/io.github.novaray.NovaRay.png)
endforeach()
add_custom_target(novaray_icons ALL DEPENDS ${NOVA_WEB_OUT}/icons/icon-128.png ${NOVA_WEB_OUT}/icons/icon-256.png)

# The release: its version and file sizes (release.js) and the service worker listing every file
# with its digest (sw.js), written after everything else is in place.
add_custom_target(novaray_release ALL
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/make-web-release ${NOVA_WEB_OUT} ${CMAKE_SOURCE_DIR}/web/sw.js
  COMMENT "Writing the release list and the service worker")
add_dependencies(novaray_release novaray novaray_page novaray_font novaray_icons)
