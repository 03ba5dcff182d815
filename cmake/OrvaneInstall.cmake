# Installation, in components:
#   Runtime      the shared library
#   Qt           the Qt 6 backend's module, LIBDIR/orvane/liborvane-qt.so.MAJOR,
#                which the library loads from beside itself; needs Runtime
#                (one such component for each backend built as a module,
#                named by its title: none in a build without Qt)
#   Development  the public headers, the liborvane.so link, the entry library,
#                the CMake package (find_package(Orvane)) and pkg-config files;
#                needs Runtime
#   Demo         orvane-demo with its desktop entry, icon and manual page
# The licence and the changelog go with each (OrvaneDocs.cmake).
# A plain install takes all four, or without Demo when ORVANE_INSTALL_DEMO is
# off. Each install records what it created, for the uninstall target.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/OrvanePublicHeaders.cmake)

option(ORVANE_INSTALL_DEMO "Install the demo (program, desktop entry, icon) in a plain install" ON)

set(ORVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvane)
set(ORVANE_DESKTOP_DIR ${CMAKE_INSTALL_DATADIR}/applications)
set(ORVANE_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
set(ORVANE_HEADER_DIRS)
foreach(header IN LISTS ORVANE_PUBLIC_HEADERS)
  get_filename_component(dir ${header} DIRECTORY)
  list(APPEND ORVANE_HEADER_DIRS ${CMAKE_INSTALL_INCLUDEDIR}/orvane/${dir})
endforeach()
list(REMOVE_DUPLICATES ORVANE_HEADER_DIRS)
# Every directory an install rule below writes to: the record watches them.
set(ORVANE_INSTALL_DIRS ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBDIR} ${CMAKE_INSTALL_LIBDIR}/${ORVANE_MODULE_DIR}
  ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  ${ORVANE_CMAKE_DIR} ${CMAKE_INSTALL_INCLUDEDIR}/orvane ${ORVANE_HEADER_DIRS} ${ORVANE_DESKTOP_DIR}
  ${ORVANE_ICON_DIR} ${ORVANE_DEMO_ICON_DIR} ${CMAKE_INSTALL_DOCDIR} ${CMAKE_INSTALL_MANDIR}/man1)

# First of all rules, so that it sees the destination as it was before.
set(ORVANE_RECORD_DIR ${PROJECT_BINARY_DIR}/install-records)
install(CODE "
  set(ORVANE_RECORD_STEP begin)
  set(ORVANE_RECORD_DIRS \"${ORVANE_INSTALL_DIRS}\")
  set(ORVANE_RECORD_DIR \"${ORVANE_RECORD_DIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/OrvaneInstallRecord.cmake\")
" ALL_COMPONENTS)

# Users write #include <orvane/view/Orvane.h>; the headers reach each other
# relatively from there.
target_include_directories(orvane PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# The headers need C++20 (requires-expressions, defaulted comparisons).
target_compile_features(orvane PUBLIC cxx_std_20)
set_target_properties(orvane_entry PROPERTIES EXPORT_NAME entry)

foreach(header IN LISTS ORVANE_PUBLIC_HEADERS)
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES ${ORVANE_PUBLIC_HEADER_ROOT}/${header}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvane/${dir} COMPONENT Development)
endforeach()
foreach(header IN LISTS ORVANE_GENERATED_PUBLIC_HEADERS)
  install(FILES ${PROJECT_BINARY_DIR}/include/orvane/${header}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvane COMPONENT Development)
endforeach()

install(TARGETS orvane EXPORT OrvaneTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development)
foreach(backend IN LISTS ORVANE_MODULE_BACKENDS)
  get_property(title GLOBAL PROPERTY ORVANE_BACKEND_TITLE_${backend})
  install(TARGETS orvane_${backend} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/${ORVANE_MODULE_DIR} COMPONENT ${title})
endforeach()
install(TARGETS orvane_entry EXPORT OrvaneTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
# cmake --install --strip (and cpack) strip the shared library and the demo;
# CMake leaves archives alone. Of the entry library only the debug information
# goes, which names the build tree.
string(CONFIGURE [[
  set(archive "@CMAKE_INSTALL_LIBDIR@/$<TARGET_FILE_NAME:orvane_entry>")
  if(NOT IS_ABSOLUTE "${archive}")
    set(archive "${CMAKE_INSTALL_PREFIX}/${archive}")
  endif()
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND "@CMAKE_STRIP@" --strip-debug "$ENV{DESTDIR}${archive}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
]] strip_entry @ONLY)
if(CMAKE_STRIP)
  install(CODE "${strip_entry}" COMPONENT Development)
endif()
# One cmake --install installs one component: say so when the link is left
# pointing to a library that is not there (yet).
string(CONFIGURE [[
  set(link "@CMAKE_INSTALL_LIBDIR@/$<TARGET_LINKER_FILE_NAME:orvane>")
  if(NOT IS_ABSOLUTE "${link}")
    set(link "${CMAKE_INSTALL_PREFIX}/${link}")
  endif()
  set(link "$ENV{DESTDIR}${link}")
  if(NOT "$ENV{ORVANE_PACKAGING}" AND IS_SYMLINK "${link}" AND NOT EXISTS "${link}")
    message(WARNING "${link} points to $<TARGET_SONAME_FILE_NAME:orvane>, which is not installed: the "
      "Development component needs the Runtime component. Install that as well: "
      "cmake --install @PROJECT_BINARY_DIR@ --component Runtime --prefix ${CMAKE_INSTALL_PREFIX}")
  endif()
]] check_link @ONLY)
install(CODE "${check_link}" COMPONENT Development)

install(EXPORT OrvaneTargets NAMESPACE Orvane:: DESTINATION ${ORVANE_CMAKE_DIR} COMPONENT Development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/OrvaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cmake/OrvaneConfig.cmake INSTALL_DESTINATION ${ORVANE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/OrvaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cmake/OrvaneConfig.cmake ${PROJECT_BINARY_DIR}/cmake/OrvaneConfigVersion.cmake
  DESTINATION ${ORVANE_CMAKE_DIR} COMPONENT Development)

# pkg-config files carry absolute paths, so they are written at install time
# for the prefix actually installed to (cmake --install --prefix ...).
foreach(pc orvane orvane-entry)
  install(CODE "
    set(ORVANE_PC_IN \"${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in\")
    set(ORVANE_PC_OUT \"${PROJECT_BINARY_DIR}/cmake/pkgconfig/${pc}.pc\")
    set(ORVANE_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
    set(ORVANE_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(PROJECT_VERSION \"${PROJECT_VERSION}\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/OrvanePkgConfig.cmake\")
  " COMPONENT Development)
endforeach()

# The demo. Outside the linker's own directories it finds the library next to
# itself, wherever the prefix is moved.
set(demo_in_plain_install)
if(NOT ORVANE_INSTALL_DEMO)
  set(demo_in_plain_install EXCLUDE_FROM_ALL)
endif()
file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
if(NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
  set_target_properties(orvane-demo PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
endif()
install(TARGETS orvane-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Demo ${demo_in_plain_install})
install(FILES ${PROJECT_SOURCE_DIR}/demo/orvane-demo.desktop
  DESTINATION ${ORVANE_DESKTOP_DIR} COMPONENT Demo ${demo_in_plain_install})
install(FILES ${PROJECT_SOURCE_DIR}/demo/orvane-demo.svg
  DESTINATION ${ORVANE_ICON_DIR} COMPONENT Demo ${demo_in_plain_install})
# The same at 48 x 48 pixels, which the demo's window shows (app/CMakeLists.txt).
install(FILES ${PROJECT_SOURCE_DIR}/demo/orvane-demo.png
  DESTINATION ${ORVANE_DEMO_ICON_DIR} COMPONENT Demo ${demo_in_plain_install})

include(${CMAKE_CURRENT_LIST_DIR}/OrvaneDocs.cmake)

# Last of all rules: what this install created.
install(CODE "
  set(ORVANE_RECORD_STEP end)
  include(\"${CMAKE_CURRENT_LIST_DIR}/OrvaneInstallRecord.cmake\")
" ALL_COMPONENTS)

# cmake --build BUILD --target uninstall removes what the installs from this
# build into its prefix created; another prefix:
#   cmake -D CMAKE_INSTALL_PREFIX=PREFIX -P BUILD/cmake_uninstall.cmake
configure_file(${CMAKE_CURRENT_LIST_DIR}/OrvaneUninstall.cmake.in ${PROJECT_BINARY_DIR}/cmake_uninstall.cmake @ONLY)
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${PROJECT_BINARY_DIR}/cmake_uninstall.cmake VERBATIM)

include(${CMAKE_CURRENT_LIST_DIR}/OrvanePackaging.cmake)
