# Cross build for 64-bit Windows with Debian's MinGW-w64 (the POSIX-thread variant, for
# std::thread).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KOLORIX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KOLORIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOLORIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KOLORIX_MINGW_TRIPLE}-windres)
# The compiler's own files and the libraries built by scripts/windows-deps.sh; nothing of the
# build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${KOLORIX_MINGW_TRIPLE}
                         ${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps/prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Programs run on the build machine under Wine (try_run and the tests).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
