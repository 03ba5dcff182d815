# Run by cpack once it has made the packages (CPACK_POST_BUILD_SCRIPTS). The
# library's package updates the loader's cache through libc's ldconfig
# trigger (packaging/triggers); cpack also writes a postinst and a postrm that
# call ldconfig for any package with a library in /usr/lib, and offers no way
# to leave them out. They go here, when they are cpack's and nothing else.
cmake_policy(VERSION 3.25)
set(ldconfig_postinst "#!/bin/sh\n\nset -e\n\nif [ \"$1\" = \"configure\" ]; then\n\tldconfig\nfi\n")
set(ldconfig_postrm "#!/bin/sh\n\nset -e\n\nif [ \"$1\" = \"remove\" ]; then\n\tldconfig\nfi\n")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  if(NOT EXISTS "${tree}/DEBIAN/triggers")
    file(REMOVE_RECURSE "${tree}")
    continue()
  endif()
  foreach(script postinst postrm)
    if(EXISTS "${tree}/DEBIAN/${script}")
      file(READ "${tree}/DEBIAN/${script}" text)
      if(NOT text STREQUAL ldconfig_${script})
        message(FATAL_ERROR "${package}: its ${script} is not cpack's ldconfig call alone:\n${text}")
      endif()
      file(REMOVE "${tree}/DEBIAN/${script}")
    endif()
  endforeach()
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build "${tree}" "${package}"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
