# The Windows build, cross-compiled with mingw-w64 (cmake/mingw-w64.cmake) against the Qt that
# scripts/windows-qt builds. Every program the build runs (test discovery, CTest) runs under Wine
# through build/wine-run, in a Wine prefix of the build's own, finding the Qt and mingw runtime
# DLLs where they were built or installed. Include after find_package(Qt6).

set(VERMO_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "The Wine prefix the build's programs run in")

# The mingw runtime every program and the Qt DLLs need: the C++ library, the unwinder, threads.
set(VERMO_MINGW_RUNTIME)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(found "${found}" REALPATH)
  if(NOT EXISTS "${found}")
    message(FATAL_ERROR "${dll} of the mingw-w64 compiler not found")
  endif()
  list(APPEND VERMO_MINGW_RUNTIME ${found})
endforeach()

set(VERMO_QT_BINS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
set(VERMO_QT_PLUGINS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})

# Wine's search path for DLLs: Windows paths on drive Z:, which is the Linux root.
set(dirs ${VERMO_QT_BINS})
foreach(dll ${VERMO_MINGW_RUNTIME})
  get_filename_component(dir ${dll} DIRECTORY)
  list(APPEND dirs ${dir})
endforeach()
list(REMOVE_DUPLICATES dirs)
set(VERMO_WINEPATH)
foreach(dir ${dirs})
  string(REPLACE "/" "\\" dir "Z:${dir}")
  list(APPEND VERMO_WINEPATH "${dir}")
endforeach()
# Qt's offscreen platform on Windows reads its fonts from one folder rather than from the system:
# the ones the Linux build's window tests find among the system's fonts, DejaVu and Carlito (the
# game adds fonts-wine's "MS Sans Serif" itself, as on Linux).
set(VERMO_TEST_FONTS ${CMAKE_BINARY_DIR}/fonts)
file(REMOVE_RECURSE ${VERMO_TEST_FONTS})
file(GLOB fonts /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/truetype/crosextra/Carlito-*.ttf)
file(MAKE_DIRECTORY ${VERMO_TEST_FONTS})
foreach(font ${fonts})
  get_filename_component(name ${font} NAME)
  file(CREATE_LINK ${font} ${VERMO_TEST_FONTS}/${name} SYMBOLIC)
endforeach()
string(REPLACE "/" "\\" VERMO_TEST_FONTS_WINDOWS "Z:${VERMO_TEST_FONTS}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

# GoogleTest is not packaged for mingw: built here from Debian's source of it.
if(BUILD_TESTING)
  set(VERMO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source, built for the tests")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VERMO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
