# What the MinGW-w64 toolchains share; each sets CMAKE_SYSTEM_PROCESSOR and
# TOLVAN_MINGW_PREFIX (the compilers' target triple) first.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${TOLVAN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOLVAN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TOLVAN_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${TOLVAN_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${TOLVAN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program, the tests included, carries its own C++ runtime: nothing but system DLLs
# is needed beside it, on Windows and under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here run under Wine (the tests choose their own prefix: tests/windows).
find_program(TOLVAN_WINE wine)
if(TOLVAN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLVAN_WINE})
endif()
