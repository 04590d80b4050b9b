# Cross build for 64-bit Windows with Debian's mingw-w64 toolchain
# (g++-mingw-w64-x86-64). The win32 thread model needs no winpthread DLL; the
# program runs everything on one thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZELK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZELK_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${ZELK_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${ZELK_MINGW_TRIPLE}-windres)

# Libraries and headers for the target only: the system's mingw folder and
# whatever folders the caller adds (the SDL2 build) through CMAKE_PREFIX_PATH.
set(CMAKE_FIND_ROOT_PATH /usr/${ZELK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
