# Cross-builds the Windows program with mingw-w64 on Debian (g++-mingw-w64-x86-64):
#   cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The posix thread model is the one GoogleTest needs; -static leaves relaypad.exe without DLLs beside it.
# Tests run under Wine: export WINEPREFIX, WINEDEBUG=-all and DISPLAY before building and testing
# (test discovery runs the test programs at build time).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RELAYPAD_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RELAYPAD_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RELAYPAD_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${RELAYPAD_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RELAYPAD_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# Wine, through a wrapper that starts a program again when Wine ends it before it ran.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/win32/wine-run)
