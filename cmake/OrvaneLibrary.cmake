# The library `orvane`: the view (view/), the platform layer's portable half
# (platform/) and its backend (platform/qt/), each an object library compiled
# once with hidden visibility. The shared library exports what the public
# headers mark ORVANE_API and nothing else. The in-tree tests, which reach the
# layer's private parts and the fault seam, link orvane_testing, a static
# library of the same objects.
set(orvane_parts orvane_view orvane_portable orvane_backend_qt orvane_backend_x11)
set_target_properties(${orvane_parts} PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)

add_library(orvane SHARED)
add_library(Orvane::orvane ALIAS orvane)
set_target_properties(orvane PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
target_link_libraries(orvane PUBLIC OpenGL::GL OpenGL::GLU PRIVATE ${orvane_parts})
target_include_directories(orvane PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
  $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>)

if(ORVANE_TESTS)
  add_library(orvane_testing STATIC)
  target_link_libraries(orvane_testing PUBLIC OpenGL::GL OpenGL::GLU ${orvane_parts})
  # The libxcb and Xlib interposers (qt/xcb_reader_guard.cpp,
  # qt/xlib_geometry_guard.cpp, qt/x11_watch.cpp) work only from the dynamic
  # symbol table, where a program does not put its own functions unless told to.
  target_link_options(orvane_testing INTERFACE
    LINKER:--export-dynamic-symbol=xcb_wait_for_event,--export-dynamic-symbol=xcb_poll_for_queued_event
    LINKER:--export-dynamic-symbol=XGetGeometry,--export-dynamic-symbol=_XDefaultIOError)
endif()
