# Debian packages, one per install component, made by cpack (script/package):
#   liborvane1     Runtime       the shared library
#   liborvane1-qt  Qt            the Qt 6 backend's module (liborvane1-NAME for
#                                each backend built as a module; none without Qt)
#   liborvane-dev  Development   headers, link, entry library, CMake and pkg-config files
#   orvane-demo    Demo          the demo program, its desktop entry and icon
# dpkg-shlibdeps computes what the binaries need; -dev, the demo and the Qt
# module need the library of exactly their own version. Made from a build
# configured for the prefix /usr, so that GNUInstallDirs gives the
# distribution's directories.
include(CPackComponent)

# The maintainer, the Debian revision and the package names are
# OrvaneDocs.cmake's, which writes the packages' changelog with them.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(orvane_module_components)
set(orvane_module_packages)
foreach(backend IN LISTS ORVANE_MODULE_BACKENDS)
  get_property(title GLOBAL PROPERTY ORVANE_BACKEND_TITLE_${backend})
  list(APPEND orvane_module_components ${title})
  list(APPEND orvane_module_packages liborvane${PROJECT_VERSION_MAJOR}-${backend})
endforeach()
set(CPACK_COMPONENTS_ALL Runtime ${orvane_module_components} Development Demo)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ORVANE_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Where dpkg-shlibdeps finds liborvane.so.1 for the demo; the dependency on
# liborvane1 itself comes from the component's DEPENDS.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
# Programs built against 1.1.0 run on any later 1.x.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/OrvaneCPackProject.cmake)
set(CPACK_ORVANE_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")

set(ORVANE_PACKAGE_SUMMARY "Orvane is an OpenGL view window: a form that owns its rendering context,
the perspective projection, fixed-function lighting and fog, and a camera
that the mouse drives. Programs derive their own view from it and draw
their scene with OpenGL and GLU.")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${ORVANE_DEB_NAME_Runtime})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# libc's ldconfig trigger, in place of the ldconfig calls cpack writes
# (OrvaneDebTrigger.cmake takes those out).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/OrvaneDebTrigger.cmake)
# The library loads a backend module only when that one is chosen: Qt is not
# needed where the program runs on X11.
list(JOIN orvane_module_packages ", " CPACK_DEBIAN_RUNTIME_PACKAGE_SUGGESTS)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "OpenGL view form for Linux desktops (shared library)
${ORVANE_PACKAGE_SUMMARY}
.
This package contains the shared library.")
if(qt IN_LIST ORVANE_MODULE_BACKENDS)
  string(APPEND CPACK_DEBIAN_RUNTIME_DESCRIPTION " The Qt 6 backend, which it
loads when that backend is chosen (on Wayland, or with
ORVANE_PLATFORM=qt), is in liborvane${PROJECT_VERSION_MAJOR}-qt.")
endif()
foreach(backend IN LISTS ORVANE_MODULE_BACKENDS)
  get_property(title GLOBAL PROPERTY ORVANE_BACKEND_TITLE_${backend})
  string(TOUPPER ${title} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${ORVANE_DEB_NAME_${title}})
  set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_${upper}_DESCRIPTION "OpenGL view form for Linux desktops (${title} backend)
${ORVANE_PACKAGE_SUMMARY}
.
This package contains the ${title} backend, which liborvane${PROJECT_VERSION_MAJOR} loads when
it is chosen.")
endforeach()

# Without a platform plugin Qt opens no window; qt6-wayland brings the one
# for Wayland. (The module also uses Qt's private API, which holds within one
# Qt version: Qt's symbols files make dpkg-shlibdeps add qt6-base-abi of
# exactly this Qt.)
set(CPACK_DEBIAN_QT_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_QT_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_QT_DESCRIPTION "OpenGL view form for Linux desktops (Qt 6 backend)
${ORVANE_PACKAGE_SUMMARY}
.
This package contains the backend on Qt 6, which runs Orvane's programs
on Wayland, and on X11 when ORVANE_PLATFORM=qt asks for it.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${ORVANE_DEB_NAME_Development})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The CMake package and orvane.pc bring GL and GLU into the programs.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libgl-dev, libglu1-mesa-dev")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "OpenGL view form for Linux desktops (development files)
${ORVANE_PACKAGE_SUMMARY}
.
This package contains the headers, the library to link with, the entry
library with main(), the CMake package (find_package(Orvane)) and the
pkg-config files orvane and orvane-entry.")

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME ${ORVANE_DEB_NAME_Demo})
set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_DEMO_DESCRIPTION "wire-frame sphere under coloured lights, turned with the mouse
The demo of the Orvane OpenGL view form: a white wire-frame sphere under
four coloured lights, with keys for the eight lights, smoothing, blending,
fog, a room fixed to the camera, texturing and the ambient light.")

include(CPack)
cpack_add_component(Runtime DISPLAY_NAME "Library")
foreach(component IN LISTS orvane_module_components)
  cpack_add_component(${component} DISPLAY_NAME "${component} backend" DEPENDS Runtime)
endforeach()
cpack_add_component(Development DISPLAY_NAME "Development files" DEPENDS Runtime)
cpack_add_component(Demo DISPLAY_NAME "Demo" DEPENDS Runtime)
