# The licence, the changelog and the demo's manual page, as a plain install
# and as Debian's packages want them:
#   plain install   DOCDIR/LICENSE and DOCDIR/CHANGELOG.md with Runtime, which
#                   every other component needs; MANDIR/man1/orvane-demo.1.gz
#                   with Demo
#   Debian package  usr/share/doc/PACKAGE/copyright (machine-readable),
#                   changelog.Debian.gz and changelog.gz (CHANGELOG.md) in
#                   each package, with lintian's overrides for what
#                   holds of Debian's archive alone; the manual page in
#                   orvane-demo
# cpack installs with ORVANE_PACKAGING set (OrvaneCPackProject.cmake), which
# picks the second layout at install time. Compressed with gzip -9n: no name
# or time stamp in the files, which differ only when their text does.
# In: demo_in_plain_install (OrvaneInstall.cmake).

# The package of each component (a backend built as a module has one of its
# own); OrvanePackaging.cmake names them so too.
set(ORVANE_DEB_NAME_Runtime liborvane${PROJECT_VERSION_MAJOR})
set(ORVANE_DEB_NAME_Development liborvane-dev)
set(ORVANE_DEB_NAME_Demo orvane-demo)
set(orvane_doc_components Runtime)
foreach(backend IN LISTS ORVANE_MODULE_BACKENDS)
  get_property(title GLOBAL PROPERTY ORVANE_BACKEND_TITLE_${backend})
  set(ORVANE_DEB_NAME_${title} liborvane${PROJECT_VERSION_MAJOR}-${backend})
  list(APPEND orvane_doc_components ${title})
endforeach()
list(APPEND orvane_doc_components Development Demo)

set(ORVANE_PACKAGE_MAINTAINER "Orvane maintainers <maintainers@orvane.invalid>" CACHE STRING
  "The Maintainer field of the Debian packages: Name <address>")
set(ORVANE_PACKAGE_RELEASE 1 CACHE STRING "The Debian revision of the packages (VERSION-REVISION)")
set(ORVANE_DEBIAN_VERSION ${PROJECT_VERSION}-${ORVANE_PACKAGE_RELEASE})

set(docs ${PROJECT_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in ${docs}/changelog.Debian @ONLY)
set(compressed)
foreach(pair "${docs}/changelog.Debian|changelog.Debian.gz" "${PROJECT_SOURCE_DIR}/CHANGELOG.md|changelog.gz"
    "${PROJECT_SOURCE_DIR}/demo/orvane-demo.1|orvane-demo.1.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${docs}/${to} COMMAND gzip -9nc ${from} > ${docs}/${to} DEPENDS ${from} VERBATIM)
  list(APPEND compressed ${docs}/${to})
endforeach()
add_custom_target(orvane_docs ALL DEPENDS ${compressed})

foreach(component IN LISTS orvane_doc_components)
  set(ORVANE_DEB_PACKAGE ${ORVANE_DEB_NAME_${component}})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/lintian-overrides.in ${docs}/lintian/${ORVANE_DEB_PACKAGE} @ONLY)
  # The plain install's documents go with Runtime alone.
  set(plain_files_wanted FALSE)
  if(component STREQUAL "Runtime")
    set(plain_files_wanted TRUE)
  endif()
  install(CODE "
    if(\"\$ENV{ORVANE_PACKAGING}\")
      file(INSTALL \"${PROJECT_SOURCE_DIR}/packaging/copyright\" \"${docs}/changelog.Debian.gz\"
        \"${docs}/changelog.gz\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/doc/${ORVANE_DEB_PACKAGE}\"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
      file(INSTALL \"${docs}/lintian/${ORVANE_DEB_PACKAGE}\"
        DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/lintian/overrides\" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    elseif(${plain_files_wanted})
      file(INSTALL \"${PROJECT_SOURCE_DIR}/LICENSE\" \"${PROJECT_SOURCE_DIR}/CHANGELOG.md\"
        DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
  " COMPONENT ${component})
endforeach()
install(FILES ${docs}/orvane-demo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Demo ${demo_in_plain_install})
