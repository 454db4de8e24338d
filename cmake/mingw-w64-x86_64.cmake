# Cross-building for 64-bit Windows with Debian's MinGW-w64 (posix thread model, which
# std::thread and Qt need). Libraries are looked up in MinGW's own root and in the
# prefix named by ROTAFOR_MINGW_PREFIX (Qt, libjpeg-turbo, libxlsxwriter built by
# tools/windows/build_prefix.sh), never in the host's /usr.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(DEFINED ENV{ROTAFOR_MINGW_PREFIX})
  list(PREPEND CMAKE_FIND_ROOT_PATH "$ENV{ROTAFOR_MINGW_PREFIX}")
endif()
if(ROTAFOR_MINGW_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${ROTAFOR_MINGW_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs run on the build machine through Wine (tests, gtest_discover_tests).
find_program(ROTAFOR_WINE64 wine64)
if(ROTAFOR_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${ROTAFOR_WINE64}")
endif()
