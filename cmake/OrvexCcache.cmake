# Compile through ccache when it is installed (ORVEX_USE_CCACHE, on by
# default; off for a build that must compile everything, such as a timing of
# a clean build). The base directory is the source root, so a fresh clone of
# the repository in another folder still hits the same cache entries.
option(ORVEX_USE_CCACHE "Compile through ccache when it is installed" ON)
if(ORVEX_USE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(ORVEX_CCACHE ccache)
  if(ORVEX_CCACHE)
    set(_launcher ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_NOHASHDIR=1
        ${ORVEX_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
    set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  endif()
endif()
