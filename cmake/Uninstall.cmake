# Undoes the last install from a build folder: cmake -DNOVA_BUILD=<build> -P Uninstall.cmake
# Removes every file of its install_manifest.txt, then the folders that install made (recorded
# in install_folders.txt), deepest first and only where they are empty again. Both lists are
# written without DESTDIR: a staged install is uninstalled with the same DESTDIR set.
set(manifest "${NOVA_BUILD}/install_manifest.txt")
set(record "${NOVA_BUILD}/install_folders.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "uninstall: nothing to remove: ${manifest} is missing (install from this build folder first)")
endif()

file(STRINGS "${manifest}" files)
foreach(file IN LISTS files)
  set(file "$ENV{DESTDIR}${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()

if(EXISTS "${record}")
  file(STRINGS "${record}" folders)
  # A folder sorts after every folder it is inside, so the reversed list goes deepest first.
  list(SORT folders)
  list(REVERSE folders)
  foreach(folder IN LISTS folders)
    set(folder "$ENV{DESTDIR}${folder}")
    if(IS_DIRECTORY "${folder}")
      # rmdir leaves a folder that is not empty, with whatever else was put there since.
      execute_process(COMMAND rmdir "${folder}" RESULT_VARIABLE kept OUTPUT_QUIET ERROR_QUIET)
      if(kept EQUAL 0)
        message(STATUS "Removing folder: ${folder}")
      endif()
    endif()
  endforeach()
endif()
file(REMOVE "${manifest}" "${record}")
