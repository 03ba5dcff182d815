#!/usr/bin/env bash
# exported_symbols.sh LIBRARY HEADER...
# What a shared library of Orvane exports (nm -DC --defined-only): its public
# API and nothing of its own beside. Every name of Orvane's that it exports is
# declared in one of the public HEADERs, none of the private names below is
# among them, the view's and the form's classes are there whole, and so are
# the libxcb and Xlib interposers, which work only as exported symbols.
set -euo pipefail
library=$1
shift
# shellcheck source=../support/test_script.sh
source "$(dirname "$0")/../support/test_script.sh"
[ -f "$library" ] || fail "no library $library"
[ $# -gt 0 ] || fail "no public headers given"

symbols=$(nm -DC --defined-only "$library" | cut -d' ' -f3-)
[ -n "$symbols" ] || fail "$library exports nothing"

# Names of the private headers, the fault seam first.
private=(InjectSetupFault SetupFaultIs SetupFault FormWindow DeferException VirtualKeyOf PhysicalKeyOf PhysicalKey
  ModifiersOf HeldModifiers WritePngFile RecordContextHandle kContextHandle HoldAccessibilityRoot
  ReleaseAccessibilityRoot PrepareX11Watch WatchX11 WatchMainWindow WindowLossWatch FrameExtentsRequest
  ArmReaderGuard DisarmReaderGuard WatchDestructionOf GuardGeometryQueriesOn EndXlibIOErrorsWith ConnectBackend
  ModuleBridge orvane_qt_backend orvane_x11_backend)
for name in "${private[@]}"; do
  found=$(grep -E "(^|[^A-Za-z0-9_])$name([^A-Za-z0-9_]|$)" <<<"$symbols" || true)
  [ -z "$found" ] || fail "$library exports the private name $name: $found"
done

# The rest, one by one: Orvane's names must be the public headers' own; from
# outside them only the run time's (std::, the linker's and the sanitizers'
# own) and the interposers.
interposers=(xcb_wait_for_event xcb_poll_for_queued_event XGetGeometry _XDefaultIOError)
while IFS= read -r symbol; do
  entity=$symbol
  for prefix in "typeinfo for " "typeinfo name for " "vtable for " "VTT for " "construction vtable for " \
    "guard variable for " "non-virtual thunk to " "virtual thunk to "; do
    entity=${entity#"$prefix"}
  done
  # A function template's instance comes with its return type.
  [[ $entity =~ ^(void|bool|char|int|unsigned|long|float|double)\*?\ (.*)$ ]] && entity=${BASH_REMATCH[2]}
  case $entity in
    orvane::platform::* | orvane::view::* | orvane::testing::*)
      name=${entity#orvane::*::}
      name=${name%%[^A-Za-z0-9_]*}
      grep -qw -- "$name" "$@" || fail "$library exports $symbol, which no public header declares"
      ;;
    std::* | __bss_start | _edata | _end | _init | _fini | __asan* | __odr_asan* | ___asan* | __ubsan* | __sanitizer*)
      ;;
    *)
      [[ " ${interposers[*]} " == *" $entity "* ]] || fail "$library exports $symbol, which is not Orvane's API"
      ;;
  esac
done <<<"$symbols"

# What a program needs: the classes it derives from, whole, the objects and
# the interposers.
required=(
  "orvane::view::TOrvane::TOrvane(orvane::platform::TComponent*)"
  "orvane::view::TOrvane::RenderFrame()"
  "vtable for orvane::view::TOrvane"
  "typeinfo for orvane::view::TOrvane"
  "orvane::platform::TForm::TForm(orvane::platform::TComponent*)"
  "orvane::platform::TForm::WndProc(orvane::platform::TMessage&)"
  "vtable for orvane::platform::TForm"
  "typeinfo for orvane::platform::TForm"
  "orvane::platform::Application"
  "orvane::platform::Screen"
  "${interposers[@]}"
)
for symbol in "${required[@]}"; do
  grep -qxF -- "$symbol" <<<"$symbols" || fail "$library does not export $symbol"
done
echo "$library exports $(wc -l <<<"$symbols") symbols, the public API alone"
