# orvane_add_swap_log_preload(TARGET): swap_log_preload.c as a module to
# LD_PRELOAD, for the tests and the bench alike (the caller has enabled C and
# found X11). No link to libGL: the real glXSwapBuffers is whatever the program
# itself loaded, found with RTLD_NEXT. No sanitizers: it is preloaded into
# programs that may have none.
function(orvane_add_swap_log_preload target)
  add_library(${target} MODULE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/swap_log_preload.c)
  target_compile_options(${target} PRIVATE -fno-sanitize=all)
  target_link_options(${target} PRIVATE -fno-sanitize=all)
  target_include_directories(${target} PRIVATE ${X11_INCLUDE_DIR})
  target_link_libraries(${target} PRIVATE ${X11_LIBRARIES} ${CMAKE_DL_LIBS})
endfunction()
