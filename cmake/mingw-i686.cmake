# 32-bit Windows with MinGW-w64: the product.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(DTM_MINGW_TRIPLET i686-w64-mingw32)
set(DTM_WINE_BITS 32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
