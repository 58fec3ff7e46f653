# Cross-building for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Programs are linked statically, so they need no DLL beside them, and ctest runs the tests
# under Wine (cmake/WineRun.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GRIMZY_MINGW x86_64-w64-mingw32)
# The posix thread model: GoogleTest needs std::mutex, which the win32 model of GCC 12 lacks.
# Its threads library, winpthread, is linked in statically like the rest.
set(CMAKE_C_COMPILER ${GRIMZY_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GRIMZY_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${GRIMZY_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${GRIMZY_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthread linked in: nothing but system DLLs to import. No link
# time in the program's header, so that the same sources give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# Every test program runs under Wine; the runner is written into the build tree at configure time.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
