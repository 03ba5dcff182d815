# The headers a program built on Orvane includes, relative to the source root.
# They install under include/orvane/ with the same relative paths, so that
# their own relative includes ("../platform/forms.h") keep working there.
# Everything else under platform/ (qt/, fault_injection.h) stays private.
set(ORVANE_PUBLIC_HEADERS
  view/Orvane.h
  platform/classes.h
  platform/dialogs.h
  platform/entry.h
  platform/export.h
  platform/forms.h
  platform/sysutils.h
  platform/timer.h
  platform/win32.h
)
# Generated into the build tree's include/orvane/ and installed from there.
set(ORVANE_GENERATED_PUBLIC_HEADERS
  version.h
  orvane.h
)
