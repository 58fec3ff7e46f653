# Puts the Debian package of a built tree together in OUT, as `cmake --build TREE --target package`
# does, without building the tree again: the tests run once it is built.
# Expects CPACK (the cpack program), CONFIG (the tree's CPackConfig.cmake) and OUT.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${CONFIG}" -B "${OUT}" RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cpack could not make the package")
endif()
