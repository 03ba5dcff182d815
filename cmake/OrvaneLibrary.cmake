# The library `orvane`: the view (view/), the platform layer's portable half
# (platform/), its X11 backend (platform/x11/) and the interposers its Qt
# backend sets (platform/qt/), each an object library compiled once with
# hidden visibility. The shared library
# exports what the public headers mark ORVANE_API and the interposers, nothing
# else, and links no Qt: the Qt backend is a module of its own, orvane_qt,
# which the library loads from beside itself when that backend is chosen
# (platform/backend_module.cpp). The in-tree tests, which reach the layer's
# private parts, the Qt backend's and the fault seam, link orvane_testing, a
# static library of all the objects, the Qt backend's included.
set(orvane_parts orvane_view orvane_portable orvane_backend_x11 orvane_interposers)
set_target_properties(${orvane_parts} orvane_backend_qt PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

add_library(orvane SHARED)
add_library(Orvane::orvane ALIAS orvane)
set_target_properties(orvane PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
target_link_libraries(orvane PUBLIC OpenGL::GL OpenGL::GLU PRIVATE ${orvane_parts})
target_include_directories(orvane PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>)

# The Qt backend's module: LIBDIR/orvane/liborvane-qt.so.MAJOR, in the build
# tree and installed alike, so that the library finds it at the same place
# relative to itself. Its major number is the library's soname's: a library
# never loads a module of another major version (nor, by the entry's check, of
# another version at all). It exports its entry alone and carries its own copy
# of the portable pieces it calls, the key rules and the end on a lost display,
# rather than making liborvane export them.
set(ORVANE_QT_MODULE_DIR orvane)
set(ORVANE_QT_MODULE_NAME liborvane-qt.so.${PROJECT_VERSION_MAJOR})
add_library(orvane_qt MODULE ${PROJECT_SOURCE_DIR}/platform/display_loss_end.cpp
  ${PROJECT_SOURCE_DIR}/platform/key_rules.cpp)
set_target_properties(orvane_qt PROPERTIES PREFIX "" OUTPUT_NAME liborvane-qt SUFFIX .so.${PROJECT_VERSION_MAJOR}
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/${ORVANE_QT_MODULE_DIR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/orvane_qt.map CONTENT "{\n  global: orvane_qt_backend;\n  local: *;\n};\n")
target_link_libraries(orvane_qt PRIVATE orvane_backend_qt)
target_include_directories(orvane_qt PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(orvane_qt PRIVATE LINKER:--version-script=${PROJECT_BINARY_DIR}/orvane_qt.map LINKER:--no-undefined)
set_property(TARGET orvane_qt APPEND PROPERTY LINK_DEPENDS ${PROJECT_BINARY_DIR}/orvane_qt.map)
target_compile_definitions(orvane_portable PRIVATE
  ORVANE_QT_MODULE="${ORVANE_QT_MODULE_DIR}/${ORVANE_QT_MODULE_NAME}")
# Whatever builds or runs on the library has the module beside it.
add_dependencies(orvane orvane_qt)

if(ORVANE_TESTS)
  add_library(orvane_testing STATIC)
  target_link_libraries(orvane_testing PUBLIC OpenGL::GL OpenGL::GLU ${orvane_parts} orvane_backend_qt)
  # The Qt backend's entry, which nothing names but a weak reference, and the
  # libxcb and Xlib interposers (qt/xcb_reader_guard.cpp,
  # xlib_geometry_guard.cpp, qt/xlib_io_error_guard.cpp), which work only
  # from the dynamic symbol table, where a program does not put its own
  # functions unless told to.
  target_link_options(orvane_testing INTERFACE LINKER:--undefined=orvane_qt_backend
    LINKER:--export-dynamic-symbol=xcb_wait_for_event,--export-dynamic-symbol=xcb_poll_for_queued_event
    LINKER:--export-dynamic-symbol=XGetGeometry,--export-dynamic-symbol=_XDefaultIOError)
endif()
