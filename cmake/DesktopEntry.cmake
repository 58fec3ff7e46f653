# Install-time step: writes the desktop entry with the absolute paths of this installation, which
# are known only when `cmake --install --prefix` runs. Expects GRIMZY_DESKTOP_TEMPLATE and
# GRIMZY_DESKTOP_STAGING (a folder of the build); file(INSTALL) honours DESTDIR.

# A desktop-entry string value: a backslash must be doubled.
function(grimzy_desktop_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# An Exec program path: quoted, with the four characters that stay special inside quotes
# escaped, '%' doubled so it is not taken for a field code, then escaped as a string value.
function(grimzy_desktop_exec out path)
    string(REPLACE "\\" "\\\\" path "${path}")
    string(REPLACE "\"" "\\\"" path "${path}")
    string(REPLACE "`" "\\`" path "${path}")
    string(REPLACE "$" "\\$" path "${path}")
    string(REPLACE "%" "%%" path "${path}")
    grimzy_desktop_string(path "\"${path}\"")
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(folder "${prefix}/grimzy")
grimzy_desktop_exec(GRIMZY_EXEC "${folder}/grimzy")
grimzy_desktop_string(GRIMZY_PATH "${folder}")
# An absolute icon path keeps the entry working wherever it is copied to.
grimzy_desktop_string(GRIMZY_ICON "${prefix}/share/icons/hicolor/32x32/apps/grimzy.png")

# One staging folder per prefix, so installs into two places at once do not mix their entries.
string(MD5 prefixKey "${prefix}")
set(staged "${GRIMZY_DESKTOP_STAGING}/${prefixKey}/grimzy.desktop")
configure_file("${GRIMZY_DESKTOP_TEMPLATE}" "${staged}" @ONLY)
file(INSTALL DESTINATION "${prefix}/share/applications" TYPE FILE FILES "${staged}")
