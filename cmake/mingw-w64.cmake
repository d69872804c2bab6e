# Cross-building for 64-bit Windows with Debian's mingw-w64 (posix thread model, which C++ threads
# and Qt need). Used for Qt itself (scripts/windows-qt) and for the game (scripts/windows-test).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VERMO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VERMO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VERMO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VERMO_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VERMO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and other built programs run under Wine.
find_program(VERMO_WINE NAMES wine wine64)
if(VERMO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VERMO_WINE})
endif()
