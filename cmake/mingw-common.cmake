# Shared by the MinGW-w64 toolchain files, which set DTM_MINGW_TRIPLET,
# DTM_WINE_BITS and CMAKE_SYSTEM_PROCESSOR first. The posix thread model is
# the one std::thread and GoogleTest need.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${DTM_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DTM_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${DTM_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${DTM_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# ctest runs the test programs under Wine, in the prefix of this word size.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-test.sh ${DTM_WINE_BITS})
