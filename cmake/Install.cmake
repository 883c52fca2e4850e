# Installing the game: `cmake --install <build> --prefix P` puts the program in P/bin, its wave
# files in P/share/novaray (where an installed game looks for them: ../share/novaray beside its
# program), and the desktop entry, the icons and the AppStream metainfo where desktops find them.
# The player's ranking and settings are not installed: the game keeps them per user.

set(NOVA_APP_ID io.github.novaray.NovaRay)

install(TARGETS novaray RUNTIME DESTINATION bin)
install(FILES ${NOVA_WAVES} DESTINATION share/novaray)
install(FILES ${CMAKE_SOURCE_DIR}/data/${NOVA_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/${NOVA_APP_ID}.metainfo.xml DESTINATION share/metainfo)
# Drawn from the ship sheet by tools/make-icon.
file(GLOB NOVA_ICON_SIZES RELATIVE ${CMAKE_SOURCE_DIR}/data/icons ${CMAKE_SOURCE_DIR}/data/icons/*)
foreach(size ${NOVA_ICON_SIZES})
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/${size}/${NOVA_APP_ID}.png
          DESTINATION share/icons/hicolor/${size}/apps)
endforeach()

# The install into a temporary prefix, validated and played (labelled smoke: it needs the game
# built in this folder and an X server, so the sanitizer run leaves it out).
if(GTest_FOUND)
  add_test(NAME install_into_prefix
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/run-install-test.sh ${CMAKE_BINARY_DIR} ${NOVA_APP_ID})
  set_tests_properties(install_into_prefix PROPERTIES LABELS "smoke;install" TIMEOUT 180 SKIP_RETURN_CODE 77)
endif()
