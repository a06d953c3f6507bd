# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, the posix threads flavour (the
# C++ library's threads and std::mutex on winpthreads). `make windows` and scripts/windows-deps
# configure with it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(HAVRENNA_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${HAVRENNA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HAVRENNA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${HAVRENNA_MINGW_TRIPLE}-windres)
set(CMAKE_STRIP ${HAVRENNA_MINGW_TRIPLE}-strip CACHE FILEPATH "")
set(CMAKE_AR ${HAVRENNA_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${HAVRENNA_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries come from the MinGW tree and the cross-built dependencies only;
# programs (the generators, ninja) from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${HAVRENNA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
