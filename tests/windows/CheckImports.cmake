# Fails unless every DLL that EXE imports is one of the few of Windows' own the game starts with:
# it ships as one file, and starts without what it needs only later.
cmake_minimum_required(VERSION 3.22)
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DEXE=grimzy.exe -P CheckImports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${OBJDUMP} could not read ${EXE}")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
# The common controls, the colour picker's library and the sound's are loaded when first needed,
# never at start.
set(allowed kernel32.dll user32.dll gdi32.dll msvcrt.dll)
set(found)
foreach(line IN LISTS lines)
    string(REPLACE "DLL Name: " "" dll "${line}")
    string(TOLOWER "${dll}" dll)
    list(APPEND found ${dll})
    if(NOT dll IN_LIST allowed)
        message(FATAL_ERROR "${EXE} imports ${dll}: not one of [${allowed}]")
    endif()
endforeach()
if(NOT "user32.dll" IN_LIST found OR NOT "gdi32.dll" IN_LIST found)
    message(FATAL_ERROR "${EXE} imports [${found}]: not the game's set")
endif()
message(STATUS "${EXE} imports only [${found}]")
