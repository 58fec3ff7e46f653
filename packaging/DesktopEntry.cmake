# Install-time step: writes the desktop entry with the paths of this installation, which are known
# only when `cmake --install --prefix` (or the package build) runs. Expects GRIMZY_DESKTOP_TEMPLATE,
# GRIMZY_DESKTOP_STAGING (a folder of the build), GRIMZY_DESKTOP_DESTINATION (the entry's folder,
# below the prefix unless absolute) and GRIMZY_DESKTOP_LAYOUT: Portable, the game in PREFIX/grimzy
# with its icon found by path, or System, the game in PREFIX/GRIMZY_DESKTOP_GAMESDIR with its icon
# in the theme. file(INSTALL) honours DESTDIR.

# A desktop-entry string value: a backslash must be doubled.
function(grimzy_desktop_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# An Exec program path: quoted when it holds a character the Exec rules reserve, with the four
# characters that stay special inside quotes escaped; '%' doubled so it is not taken for a field
# code; then escaped as a string value.
function(grimzy_desktop_exec out path)
    if(path MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
        string(REPLACE "\\" "\\\\" path "${path}")
        string(REPLACE "\"" "\\\"" path "${path}")
        string(REPLACE "`" "\\`" path "${path}")
        string(REPLACE "$" "\\$" path "${path}")
        set(path "\"${path}\"")
    endif()
    string(REPLACE "%" "%%" path "${path}")
    grimzy_desktop_string(path "${path}")
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
if(GRIMZY_DESKTOP_LAYOUT STREQUAL "System")
    # Started from any folder: the game finds its click without a working folder of its own.
    grimzy_desktop_exec(exec "${prefix}/${GRIMZY_DESKTOP_GAMESDIR}/grimzy")
    set(GRIMZY_LAUNCH_KEYS "Exec=${exec}\nIcon=grimzy")
else()
    set(folder "${prefix}/grimzy")
    grimzy_desktop_exec(exec "${folder}/grimzy")
    grimzy_desktop_string(path "${folder}")
    # An absolute icon path keeps the entry working wherever it is copied to.
    grimzy_desktop_string(icon "${prefix}/share/icons/hicolor/32x32/apps/grimzy.png")
    set(GRIMZY_LAUNCH_KEYS "Exec=${exec}\nPath=${path}\nIcon=${icon}")
endif()

# A staging folder of this install's own, so that installs at once, into the same prefix or
# another, never read each other's entry.
string(RANDOM LENGTH 16 key)
set(staged "${GRIMZY_DESKTOP_STAGING}/${key}/grimzy.desktop")
configure_file("${GRIMZY_DESKTOP_TEMPLATE}" "${staged}" @ONLY)
set(destination "${GRIMZY_DESKTOP_DESTINATION}")
if(NOT IS_ABSOLUTE "${destination}")
    set(destination "${prefix}/${destination}")
endif()
file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${staged}")
file(REMOVE_RECURSE "${GRIMZY_DESKTOP_STAGING}/${key}")
