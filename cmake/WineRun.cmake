# Running the Windows build's programs under Wine, in a prefix of the build tree's own.
# Included by the top-level CMakeLists.txt when cross-building for Windows.
#
# build-windows/wine-run PROGRAM [ARGS...] runs PROGRAM in that prefix, under a time limit; it is
# the emulator the toolchain file names, so ctest runs every Windows test through it. The prefix
# is made afresh for each ctest run by the fixture `wine`, which also keeps one wineserver up for
# the whole run: a program then starts in a fraction of a second instead of seconds.

set(GRIMZY_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE INTERNAL "The Windows tests' Wine prefix")
set(GRIMZY_WINE_TIMEOUT 300 CACHE STRING "Seconds a Windows program may run under Wine before it is killed")

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)

# grimzy_wine_fixture(HOLDER): the ctest fixture `wine`; a test that runs Windows programs requires
# it (FIXTURES_REQUIRED wine). HOLDER, a Windows program run as `HOLDER hold`, keeps the
# session's desktop up from its start to its end.
function(grimzy_wine_fixture holder)
    set(script ${PROJECT_SOURCE_DIR}/cmake/wine-prefix.sh)
    add_test(NAME wine_prefix COMMAND sh ${script} start ${GRIMZY_WINEPREFIX} ${holder})
    add_test(NAME wine_stop COMMAND sh ${script} stop ${GRIMZY_WINEPREFIX})
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 600)
    set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
endfunction()
