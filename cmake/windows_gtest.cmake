# GoogleTest for the MinGW build of the core tests, from the source Debian's libgtest-dev
# installs in /usr/src/googletest.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own CMake names the targets GTest::gtest, GTest::gtest_main and GTest::gmock.
