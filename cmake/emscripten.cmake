# Building the game for the browser with Debian's Emscripten (package emscripten):
#   cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake
# The page and everything it loads land in build-web/web, a static folder any web server serves.
# Test programs run under node, which must not fetch the .wasm as a URL (node 18 and later have a
# fetch of their own that the loader would take).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env;node;--no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# The optimiser's passes over the JS are written against Debian's acorn, which a node installed
# from elsewhere does not find on its own.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
