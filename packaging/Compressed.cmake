# Install-time helpers. grimzy_install_compressed(FILE DESTINATION) installs FILE.gz, compressed as
# Debian wants documentation (gzip -9n), into DESTINATION (below the prefix unless absolute).
# grimzy_install_manual_page(TEMPLATE GAMESDIR GAMEDATADIR DESTINATION) does the same for the
# manual page, written for the files of this prefix. Both expect GRIMZY_GZIP_STAGING, a folder of
# the build; file(INSTALL) honours DESTDIR.

function(grimzy_install_compressed source destination)
    get_filename_component(name "${source}" NAME)
    # A folder of this install's own: two installs at once never read each other's half-written file.
    string(RANDOM LENGTH 16 key)
    set(staging "${GRIMZY_GZIP_STAGING}/${key}")
    file(MAKE_DIRECTORY "${staging}")
    execute_process(COMMAND gzip -9nc "${source}" OUTPUT_FILE "${staging}/${name}.gz" COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${destination}")
        set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
    endif()
    file(INSTALL DESTINATION "${destination}" TYPE FILE
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES "${staging}/${name}.gz")
    file(REMOVE_RECURSE "${staging}")
endfunction()

# A path as roff prints it in one argument: the escape character itself, the hyphen (so that the
# path can be copied from the page), a blank (one unbreakable space) and a double quote escaped.
function(grimzy_roff_path out path)
    string(REPLACE "\\" "\\e" path "${path}")
    string(REPLACE "-" "\\-" path "${path}")
    string(REPLACE " " "\\ " path "${path}")
    string(REPLACE "\"" "\\(dq" path "${path}")
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The manual page naming the files of this prefix, compressed and installed into DESTINATION.
function(grimzy_install_manual_page template gamesDir gameDataDir destination)
    get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
    grimzy_roff_path(GRIMZY_GAMES_PATH "${prefix}/${gamesDir}")
    grimzy_roff_path(GRIMZY_GAME_DATA_PATH "${prefix}/${gameDataDir}")
    string(RANDOM LENGTH 16 key)
    set(page "${GRIMZY_GZIP_STAGING}/${key}/grimzy.6")
    configure_file("${template}" "${page}" @ONLY)
    grimzy_install_compressed("${page}" "${destination}")
    file(REMOVE_RECURSE "${GRIMZY_GZIP_STAGING}/${key}")
endfunction()
