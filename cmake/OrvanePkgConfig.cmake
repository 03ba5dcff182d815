# Run by cmake --install: writes one .pc file for the prefix of this install
# and installs it. In: ORVANE_PC_IN, ORVANE_PC_OUT, ORVANE_PC_LIBDIR and
# ORVANE_PC_INCLUDEDIR (as GNUInstallDirs gave them), PROJECT_VERSION.
set(ORVANE_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(libdir_destination "${ORVANE_PC_LIBDIR}")
foreach(kind LIBDIR INCLUDEDIR)
  # Relative directories are written relative to ${prefix}, the usual form.
  if(NOT IS_ABSOLUTE "${ORVANE_PC_${kind}}")
    set(ORVANE_PC_${kind} "\${prefix}/${ORVANE_PC_${kind}}")
  endif()
endforeach()
if(NOT IS_ABSOLUTE "${libdir_destination}")
  set(libdir_destination "${CMAKE_INSTALL_PREFIX}/${libdir_destination}")
endif()
# Installs into two prefixes at once must not write each other's file.
string(SHA1 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
get_filename_component(pc_name "${ORVANE_PC_OUT}" NAME)
get_filename_component(pc_dir "${ORVANE_PC_OUT}" DIRECTORY)
set(pc_file "${pc_dir}/${destination}/${pc_name}")
configure_file("${ORVANE_PC_IN}" "${pc_file}" @ONLY)
file(INSTALL DESTINATION "${libdir_destination}/pkgconfig" TYPE FILE FILES "${pc_file}")
file(REMOVE_RECURSE "${pc_dir}/${destination}")
