# Cross build for 64-bit Windows with MinGW-w64 (Debian's g++-mingw-w64-x86-64).
# The POSIX thread model's compilers: the win32 model of GCC 12 has no std::mutex.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(TOLVAN_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
