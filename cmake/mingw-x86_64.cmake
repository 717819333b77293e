# 64-bit Windows with MinGW-w64: the same program for 64-bit Windows and for
# hosts that run no 32-bit code.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(DTM_MINGW_TRIPLET x86_64-w64-mingw32)
set(DTM_WINE_BITS 64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
