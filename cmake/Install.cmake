# Installing: `cmake --install <build> --prefix P` (with `--strip` for a release) puts the
# program in P/bin, its sound files in P/share/novaray, the man page in P/share/man/man6, and the
# desktop entry, the icons and the AppStream metainfo where desktops find them. The player's
# ranking and settings are not installed: the game keeps them per user.
#
# Both places can be set: Debian's games layout is
#   -DCMAKE_INSTALL_BINDIR=games -DNOVA_INSTALL_DATADIR=share/games/novaray
# The game finds its sound files by their path relative to its own program, worked out here from
# the two settings, so a staged install (DESTDIR) or a moved prefix keeps working.
include(GNUInstallDirs)

set(NOVA_APP_ID io.github.novaray.NovaRay)
set(NOVA_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/novaray" CACHE STRING
    "Where the game's sound files go, relative to the prefix (or absolute)")

function(nova_full_install_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
nova_full_install_path(nova_bin_full "${CMAKE_INSTALL_BINDIR}")
nova_full_install_path(nova_data_full "${NOVA_INSTALL_DATADIR}")
file(RELATIVE_PATH NOVA_SOUNDS_FROM_PROGRAM "${nova_bin_full}" "${nova_data_full}")
if(NOVA_SOUNDS_FROM_PROGRAM STREQUAL "")
  set(NOVA_SOUNDS_FROM_PROGRAM .)
endif()
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/paths.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS NOVA_SOUNDS_FROM_PROGRAM="${NOVA_SOUNDS_FROM_PROGRAM}")

set(NOVA_INSTALL_FOLDERS "${CMAKE_INSTALL_BINDIR}" "${NOVA_INSTALL_DATADIR}"
    "${CMAKE_INSTALL_DATADIR}/applications" "${CMAKE_INSTALL_DATADIR}/metainfo" "${CMAKE_INSTALL_MANDIR}/man6")
file(GLOB NOVA_ICON_SIZES RELATIVE ${CMAKE_SOURCE_DIR}/data/icons ${CMAKE_SOURCE_DIR}/data/icons/*)
foreach(size ${NOVA_ICON_SIZES})
  list(APPEND NOVA_INSTALL_FOLDERS "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps")
endforeach()

# First of all, the folders this install is about to make, so that uninstalling removes them
# again (and only them) once they are empty. Recorded as the manifest records files: without
# DESTDIR, which an uninstall of a staged install is given again.
install(CODE "
  set(nova_made_folders)
  foreach(dir ${NOVA_INSTALL_FOLDERS})
    if(NOT IS_ABSOLUTE \"\${dir}\")
      set(dir \"\${CMAKE_INSTALL_PREFIX}/\${dir}\")
    endif()
    while(NOT EXISTS \"\$ENV{DESTDIR}\${dir}\" AND NOT dir STREQUAL \"\")
      list(APPEND nova_made_folders \"\${dir}\")
      get_filename_component(parent \"\${dir}\" DIRECTORY)
      if(parent STREQUAL dir)
        break()
      endif()
      set(dir \"\${parent}\")
    endwhile()
  endforeach()
  set(record \"${CMAKE_BINARY_DIR}/install_folders.txt\")
  if(EXISTS \"\${record}\")
    file(STRINGS \"\${record}\" earlier)
    list(APPEND nova_made_folders \${earlier})
  endif()
  list(REMOVE_DUPLICATES nova_made_folders)
  list(JOIN nova_made_folders \"\\n\" text)
  file(WRITE \"\${record}\" \"\${text}\\n\")
")

install(TARGETS novaray RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${NOVA_WAVES} DESTINATION ${NOVA_INSTALL_DATADIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/novaray.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/data/${NOVA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/${NOVA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Drawn from the ship sheet by tools/make-icon.
foreach(size ${NOVA_ICON_SIZES})
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/${size}/${NOVA_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()

# `cmake --build <build> --target uninstall`: removes what the last install from this folder put
# down (its install_manifest.txt), then the folders it made where they are empty again.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DNOVA_BUILD=${CMAKE_BINARY_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake
  USES_TERMINAL)

# The install into temporary prefixes, in the plain and in the games layout, validated, played
# and uninstalled (labelled smoke: it needs the game built in this folder and an X server, so
# the sanitizer run leaves it out). The games layout is a Release build of its own, kept in
# install-test-games/ so that later runs build only what changed.
if(GTest_FOUND)
  add_test(NAME install_into_prefix
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/run-install-test.sh ${CMAKE_BINARY_DIR} ${NOVA_APP_ID})
  set_tests_properties(install_into_prefix PROPERTIES LABELS "smoke;install" TIMEOUT 900 SKIP_RETURN_CODE 77)
endif()
