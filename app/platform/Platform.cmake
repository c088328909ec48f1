# The seam to the operating system and the window system: the GL widget that
# carries OpenSceneGraph inside Qt, the crash handler, the lookup of library
# entries and the clock. Nothing outside this folder uses dlfcn, signals,
# backtraces or the bridge between Qt's and OpenSceneGraph's GL.
target_sources(OrvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OsgGLWidget.h
  ${CMAKE_CURRENT_LIST_DIR}/OsgGLWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CrashHandler.h
  ${CMAKE_CURRENT_LIST_DIR}/CrashHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryEntry.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clock.h
  ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
)
# The framework library is looked up by the name the loader knows it under,
# its SONAME, which follows the library's version.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/LibraryEntry.cpp PROPERTIES
  COMPILE_DEFINITIONS "ORVEX_XJAP_SONAME=\"$<TARGET_SONAME_FILE_NAME:xjap>\""
  SKIP_PRECOMPILE_HEADERS ON)
