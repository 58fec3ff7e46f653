# Install-time helper: grimzy_install_compressed(FILE DESTINATION) installs FILE.gz, compressed as
# Debian wants documentation (gzip -9n), into PREFIX/DESTINATION. Expects GRIMZY_GZIP_STAGING, a
# folder of the build. file(INSTALL) honours DESTDIR.
function(grimzy_install_compressed source destination)
    get_filename_component(name "${source}" NAME)
    file(MAKE_DIRECTORY "${GRIMZY_GZIP_STAGING}")
    set(compressed "${GRIMZY_GZIP_STAGING}/${name}.gz")
    execute_process(COMMAND gzip -9nc "${source}" OUTPUT_FILE "${compressed}" COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${destination}" TYPE FILE
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES "${compressed}")
endfunction()
