# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# std::thread and std::async need): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(NOVA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NOVA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NOVA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${NOVA_MINGW_TRIPLET}-windres)
# NOVA_WIN_PREFIX: the folder scripts/windows-deps built the libraries into.
set(CMAKE_FIND_ROOT_PATH /usr/${NOVA_MINGW_TRIPLET} ${NOVA_WIN_PREFIX})
# Programs from the build machine, libraries and headers only from the cross prefixes.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
