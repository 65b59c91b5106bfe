# Cross-compiling for 64-bit Windows with Debian's mingw-w64.
#
# The posix-threads compilers are named explicitly: the default alternative is
# the win32-threads variant, whose libstdc++ has no std::thread and which Qt
# and the program's own code do not build with.
#
# Libraries, headers and CMake packages come only from the mingw sysroot and
# from the folder of cross-built dependencies (FROSTWICK_WINDOWS_PREFIX, or
# the environment variable of that name); programs (moc, rcc, qsb, windres)
# always from the host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_frostwick_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_frostwick_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_frostwick_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_frostwick_triple}-windres)

if(NOT FROSTWICK_WINDOWS_PREFIX AND DEFINED ENV{FROSTWICK_WINDOWS_PREFIX})
  set(FROSTWICK_WINDOWS_PREFIX "$ENV{FROSTWICK_WINDOWS_PREFIX}")
endif()
set(FROSTWICK_WINDOWS_PREFIX "${FROSTWICK_WINDOWS_PREFIX}" CACHE PATH
    "Folder of the cross-built Qt and curl")
# try_compile projects read this file again; they need the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FROSTWICK_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${_frostwick_triple})
if(FROSTWICK_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${FROSTWICK_WINDOWS_PREFIX})
  list(APPEND CMAKE_PREFIX_PATH ${FROSTWICK_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
