# Read by cpack before it installs the components into its staging
# directories. The install record leaves those alone.
set(ENV{ORVANE_PACKAGING} 1)
# Packages go to /usr: from a build for /usr/local the library directory and
# the demo's run path would be /usr/local's.
if(NOT CPACK_ORVANE_INSTALL_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX)
  message(FATAL_ERROR "This build installs into ${CPACK_ORVANE_INSTALL_PREFIX}: make the packages from a build "
    "configured with -DCMAKE_INSTALL_PREFIX=${CPACK_PACKAGING_INSTALL_PREFIX} (script/package does so)")
endif()
