# Where the install record for one destination is kept: one file per
# destination (DESTDIR and prefix) in the build tree, so that installs from one
# build into several prefixes keep a record each.

# Install scripts run with no policies set.
cmake_policy(VERSION 3.25)
# orvane_install_root(OUT PREFIX): DESTDIR and PREFIX as one normal absolute path.
function(orvane_install_root out prefix)
  cmake_path(ABSOLUTE_PATH prefix NORMALIZE OUTPUT_VARIABLE prefix)
  set(root "$ENV{DESTDIR}${prefix}")
  cmake_path(SET root NORMALIZE "${root}")
  string(REGEX REPLACE "(.)/$" "\\1" root "${root}")
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# orvane_record_file(OUT RECORD_DIR ROOT): the record of the installs into ROOT.
function(orvane_record_file out record_dir root)
  string(SHA1 key "${root}")
  set(${out} "${record_dir}/${key}.txt" PARENT_SCOPE)
endfunction()

# orvane_read_record(FILE FILES_OUT DIRS_OUT): the files and directories a record lists.
function(orvane_read_record record files_out dirs_out)
  set(files)
  set(dirs)
  if(EXISTS "${record}")
    file(STRINGS "${record}" lines)
    foreach(line IN LISTS lines)
      if(line MATCHES "^file (.+)$")
        list(APPEND files "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^dir (.+)$")
        list(APPEND dirs "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  set(${files_out} "${files}" PARENT_SCOPE)
  set(${dirs_out} "${dirs}" PARENT_SCOPE)
endfunction()
