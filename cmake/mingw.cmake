# Cross-compiling for Windows with Debian's mingw-w64 (posix threads), for the processor the
# including toolchain file sets (i686 or x86_64).
set(CMAKE_SYSTEM_NAME Windows)
set(ZONARO_MINGW ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${ZONARO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZONARO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZONARO_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZONARO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(ZONARO_DLLTOOL ${ZONARO_MINGW}-dlltool)
# Tests run under Wine through our runner, which picks the prefix of the program's architecture.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
