# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix threads).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
# winnt.h of x86_64 includes <x86intrin.h>, which brings every vector-extension header and
# triples the time of each file that includes <windows.h>. Nothing here uses those intrinsics
# (a use would fail to compile), so that header is marked as read.
set(CMAKE_C_FLAGS_INIT "-D_X86INTRIN_H_INCLUDED")
set(CMAKE_CXX_FLAGS_INIT "-D_X86INTRIN_H_INCLUDED")
