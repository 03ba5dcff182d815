# Installation: the library with its public headers, the entry library, a CMake
# package (find_package(Orvane)) and pkg-config files, and the demo with its
# desktop entry and icon.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/OrvanePublicHeaders.cmake)

# Users write #include <orvane/view/Orvane.h>; the headers reach each other
# relatively from there.
target_include_directories(orvane PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# The headers need C++20 (requires-expressions, defaulted comparisons).
target_compile_features(orvane PUBLIC cxx_std_20)
set_target_properties(orvane_entry PROPERTIES EXPORT_NAME entry)

foreach(header IN LISTS ORVANE_PUBLIC_HEADERS)
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvane/${dir} COMPONENT Development)
endforeach()
foreach(header IN LISTS ORVANE_GENERATED_PUBLIC_HEADERS)
  install(FILES ${PROJECT_BINARY_DIR}/include/orvane/${header}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvane COMPONENT Development)
endforeach()

install(TARGETS orvane EXPORT OrvaneTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development)
install(TARGETS orvane_entry EXPORT OrvaneTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)

set(ORVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvane)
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
file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
if(NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
  set_target_properties(orvane-demo PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
endif()
install(TARGETS orvane-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
install(FILES ${PROJECT_SOURCE_DIR}/demo/orvane-demo.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Runtime)
install(FILES ${PROJECT_SOURCE_DIR}/demo/orvane-demo.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT Runtime)
