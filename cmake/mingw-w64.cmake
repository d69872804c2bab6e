# Cross-building for 64-bit Windows with Debian's mingw-w64 (posix thread model, which C++ threads
# and Qt need). Used for Qt itself (scripts/windows-qt) and for the game (scripts/windows-test).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VERMO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VERMO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VERMO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VERMO_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VERMO_MINGW})
# Packages built for Windows elsewhere, such as Qt in its cache folder, are found where they lie.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Built programs run under Wine: cmake/Windows.cmake sets the emulator, with the DLLs' paths.

# Qt for Windows runs the host's own Qt tools (moc, rcc, uic): Debian's, of the same version.
set(QT_HOST_PATH /usr CACHE PATH "Where the host's Qt lives")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "The host Qt's CMake packages")
