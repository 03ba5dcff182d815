# orvane_backend(NAME TITLE [MODULE])
# One backend of the platform layer, in platform/NAME/: its CMakeLists.txt
# defines the OBJECT library orvane_backend_NAME and may list, in that
# target's property ORVANE_MODULE_SOURCES, what its module needs beside
# (copies of portable pieces, calls through the bridge). Options:
#   ORVANE_BACKEND_<NAME>         build it (ON)
#   ORVANE_BACKEND_<NAME>_MODULE  as a module of its own, loaded by name when
#                                 chosen (ON with MODULE), or linked into
#                                 liborvane
# The order of the calls is the order of the rows in backend_table.cpp.
# ORVANE_BACKENDS and ORVANE_MODULE_BACKENDS (global properties) list what
# this build has; TITLE names the module's install component.
function(orvane_backend name title)
  cmake_parse_arguments(B "MODULE" "" "" ${ARGN})
  string(TOUPPER ${name} upper)
  option(ORVANE_BACKEND_${upper} "Build the ${title} backend" ON)
  option(ORVANE_BACKEND_${upper}_MODULE "Build the ${title} backend as a module of its own" ${B_MODULE})
  # For the tests that build the project again: the same backends.
  set_property(GLOBAL APPEND PROPERTY ORVANE_BACKEND_OPTIONS -DORVANE_BACKEND_${upper}=${ORVANE_BACKEND_${upper}}
    -DORVANE_BACKEND_${upper}_MODULE=${ORVANE_BACKEND_${upper}_MODULE})
  if(NOT ORVANE_BACKEND_${upper})
    return()
  endif()
  add_subdirectory(${name})
  set_property(GLOBAL APPEND PROPERTY ORVANE_BACKENDS ${name})
  set_property(GLOBAL PROPERTY ORVANE_BACKEND_TITLE_${name} ${title})
  target_compile_definitions(orvane_portable PRIVATE ORVANE_WITH_${upper})
  if(ORVANE_BACKEND_${upper}_MODULE)
    set_property(GLOBAL APPEND PROPERTY ORVANE_MODULE_BACKENDS ${name})
    target_compile_definitions(orvane_backend_${name} PRIVATE ORVANE_BACKEND_AS_MODULE)
  endif()
endfunction()
