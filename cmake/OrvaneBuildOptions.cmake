# Warnings and the language standards of every target of the build: one
# interface target, orvane_build_options, which orvane_use_build_options links
# to each target once all are defined, so that none is left out or sets its own.
set(CMAKE_CXX_EXTENSIONS OFF)  # -std=c++20, not gnu++20
add_library(orvane_build_options INTERFACE)
target_compile_features(orvane_build_options INTERFACE cxx_std_20 c_std_11)
target_compile_options(orvane_build_options INTERFACE -Wall -Wextra)

# The sanitizers go on every compile and link of the tree as directory options,
# ahead of a target's own, so that a target that must stay without them (a
# library preloaded into other programs) can turn them off.
if(ORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Links orvane_build_options to every target built in DIRECTORY and below.
function(orvane_use_build_options directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:orvane_build_options>)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    orvane_use_build_options(${subdirectory})
  endforeach()
endfunction()
