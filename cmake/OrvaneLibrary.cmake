# The library `orvane`: the view (view/), the platform layer's portable half
# (platform/), the libxcb and Xlib interposers, and each backend that is not
# built as a module (platform/CMakeLists.txt), each an object library
# compiled once with hidden visibility. The shared library exports what the
# public headers mark ORVANE_API and the interposers, nothing else. A backend
# built as a module (Qt's, by default) is a library of its own, which
# liborvane loads from beside itself when that backend is chosen
# (platform/backend_module.cpp): the library links no Qt. The in-tree tests,
# which reach the layer's private parts, the backends' and the fault seam,
# link orvane_testing, a static library of all the objects, every backend's
# included.
get_property(ORVANE_BACKENDS GLOBAL PROPERTY ORVANE_BACKENDS)
get_property(ORVANE_MODULE_BACKENDS GLOBAL PROPERTY ORVANE_MODULE_BACKENDS)
set(orvane_parts orvane_view orvane_portable orvane_interposers)
set(orvane_backend_objects)
foreach(backend IN LISTS ORVANE_BACKENDS)
  list(APPEND orvane_backend_objects orvane_backend_${backend})
  if(NOT backend IN_LIST ORVANE_MODULE_BACKENDS)
    list(APPEND orvane_parts orvane_backend_${backend})
  endif()
endforeach()
set_target_properties(${orvane_parts} ${orvane_backend_objects} PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

add_library(orvane SHARED)
add_library(Orvane::orvane ALIAS orvane)
set_target_properties(orvane PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
target_link_libraries(orvane PUBLIC OpenGL::GL OpenGL::GLU PRIVATE ${orvane_parts})
target_include_directories(orvane PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>)

# Each module: LIBDIR/orvane/liborvane-NAME.so.MAJOR, in the build tree and
# installed alike, so that the library finds it at the same place relative
# to itself. Its major number is the library's soname's: a library never
# loads a module of another major version (nor, by the entry's check, of
# another version at all). It exports its entry alone and carries its own copy
# of the portable pieces it calls (ORVANE_MODULE_SOURCES) rather than making
# liborvane export them.
set(ORVANE_MODULE_DIR orvane)
set(ORVANE_MODULE_SUFFIX .so.${PROJECT_VERSION_MAJOR})
set(ORVANE_MODULE_TARGETS)
foreach(backend IN LISTS ORVANE_MODULE_BACKENDS)
  set(module orvane_${backend})
  get_target_property(sources orvane_backend_${backend} ORVANE_MODULE_SOURCES)
  if(NOT sources)
    set(sources)
  endif()
  add_library(${module} MODULE ${sources})
  set_target_properties(${module} PROPERTIES PREFIX "" OUTPUT_NAME liborvane-${backend} SUFFIX ${ORVANE_MODULE_SUFFIX}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/${ORVANE_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${module}.map
    CONTENT "{\n  global: orvane_${backend}_backend;\n  local: *;\n};\n")
  target_link_libraries(${module} PRIVATE orvane_backend_${backend} orvane_xkbcommon_headers)
  target_include_directories(${module} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
  target_link_options(${module} PRIVATE LINKER:--version-script=${PROJECT_BINARY_DIR}/${module}.map
    LINKER:--no-undefined)
  set_property(TARGET ${module} APPEND PROPERTY LINK_DEPENDS ${PROJECT_BINARY_DIR}/${module}.map)
  list(APPEND ORVANE_MODULE_TARGETS ${module})
endforeach()
target_compile_definitions(orvane_portable PRIVATE ORVANE_MODULE_DIR="${ORVANE_MODULE_DIR}"
  ORVANE_MODULE_SUFFIX="${ORVANE_MODULE_SUFFIX}")
# Whatever builds or runs on the library has the modules beside it.
if(ORVANE_MODULE_TARGETS)
  add_dependencies(orvane ${ORVANE_MODULE_TARGETS})
endif()

if(ORVANE_TESTS)
  add_library(orvane_testing STATIC)
  target_link_libraries(orvane_testing PUBLIC OpenGL::GL OpenGL::GLU ${orvane_parts} ${orvane_backend_objects})
  # The backends' entries, which nothing names but a weak reference, and the
  # libxcb and Xlib interposers (qt/xcb_reader_guard.cpp,
  # xlib_geometry_guard.cpp, qt/xlib_io_error_guard.cpp), which work only
  # from the dynamic symbol table, where a program does not put its own
  # functions unless told to.
  foreach(backend IN LISTS ORVANE_BACKENDS)
    target_link_options(orvane_testing INTERFACE LINKER:--undefined=orvane_${backend}_backend)
  endforeach()
  target_link_options(orvane_testing INTERFACE
    LINKER:--export-dynamic-symbol=xcb_wait_for_event,--export-dynamic-symbol=xcb_poll_for_queued_event
    LINKER:--export-dynamic-symbol=XGetGeometry,--export-dynamic-symbol=_XDefaultIOError)
endif()
