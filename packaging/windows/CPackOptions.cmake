# Read by cpack for each generator (CPACK_PROJECT_CONFIG_FILE): the file names players download.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-setup")
else()
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-win64")
    # The zip's files in a folder of their own, whatever folder the player unpacks it into.
    set(CPACK_PACKAGING_INSTALL_PREFIX "/Grimzy")
endif()
