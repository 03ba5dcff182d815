# The headers a program built on Orvane includes: every header under
# include/orvane/, relative to it, which is how they install (under
# include/orvane/), so that their own relative includes
# ("../platform/forms.h") work in both places. Private headers stay beside
# the code that uses them.
set(ORVANE_PUBLIC_HEADER_ROOT ${PROJECT_SOURCE_DIR}/include/orvane)
file(GLOB_RECURSE ORVANE_PUBLIC_HEADERS CONFIGURE_DEPENDS RELATIVE ${ORVANE_PUBLIC_HEADER_ROOT}
  ${ORVANE_PUBLIC_HEADER_ROOT}/*.h)
# Generated into the build tree's include/orvane/ and installed from there.
set(ORVANE_GENERATED_PUBLIC_HEADERS
  version.h
  orvane.h
)
