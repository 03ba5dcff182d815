#!/usr/bin/env bash
# library_test.sh BUILD SOURCE VERSION GENERATOR CXX [FLAGS]
# Installs the build into a temporary prefix, checks what the installed
# library exports, builds tests/library/consumer and the README's examples
# against it through find_package(Orvane), and runs them on the display
# x-session gives (no window manager): the in-process tests, once more on a
# display without GL, the programs that include Xlib and GLX with Orvane's
# headers, and whole programs driven from outside through the X server. FLAGS are compile and link flags the library
# needs in its users too (the sanitizers).
set -euo pipefail
build=$1 source=$2 version=$3 generator=$4 cxx=$5 flags=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
# shellcheck source=../support/test_script.sh
source "$here/../support/test_script.sh"
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

step "install into $work/prefix"
run "$work/install.log" cmake --install "$build" --prefix "$work/prefix"

step "the installed library exports its public API alone"
library=$(find "$work/prefix" -name liborvane.so)
[ -n "$library" ] || fail "no liborvane.so installed"
mapfile -t headers < <(find "$work/prefix/include/orvane" -name '*.h')
"$here/exported_symbols.sh" "$library" "${headers[@]}" || fail "the installed library's exports"

# The first ```cpp block after a README heading, as a file.
readme_example() {
  awk -v heading="$1" '
    $0 == heading { found = 1; next }
    found && /^```cpp$/ { inside = 1; next }
    inside && /^```$/ { exit }
    inside { print }
  ' "$source/README.md" >"$2"
  [ -s "$2" ] || fail "no C++ example under '$1' in README.md"
}
mkdir "$work/readme"
readme_example "### Animate and redraw" "$work/readme/animate.cpp"
readme_example "### A program with its own main()" "$work/readme/own_main.cpp"
readme_example "### The program's arguments" "$work/readme/arguments.cpp"
readme_example "### The context a view asks for" "$work/readme/context.cpp"
readme_example "## Keys and text" "$work/readme/keys.cpp"
readme_example "## Scale" "$work/readme/scale.cpp"

# The in-process tests need the Qt backend (consumer/qt_loop.h): not built
# against an Orvane without it.
with_qt=false
[ -z "$(find "$work/prefix" -name 'liborvane-qt.so.*')" ] || with_qt=true
step "build the consumer against the prefix"
run "$work/configure.log" cmake -S "$here/consumer" -B "$work/build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt6="$($with_qt && echo OFF || echo ON)" \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DORVANE_README_EXAMPLES="$work/readme" \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror $flags" -DCMAKE_C_FLAGS="-Wall -Wextra -Werror $flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags"
grep -qx "Orvane_DIR:PATH=$work/prefix/.*/cmake/Orvane" "$work/build/CMakeCache.txt" ||
  fail "find_package(Orvane) found another Orvane: $(grep Orvane_DIR "$work/build/CMakeCache.txt")"
run "$work/build.log" cmake --build "$work/build" -j 4
bin=$work/build

# The tests' files go into this run's own directory.
export TEST_TMPDIR=$work/tmp
mkdir "$TEST_TMPDIR"
# They run their nested loops on Qt's (consumer/qt_loop.h).
if $with_qt; then
  step "in-process tests"
  ORVANE_PLATFORM=qt "$bin/library_views_test" || fail "library_views_test"
  step "in-process tests on a display without GL"
  ORVANE_PLATFORM=qt QT_XCB_GL_INTEGRATION=none "$bin/library_views_test" --gtest_filter='NoGl.*' ||
    fail "library_views_test without GL"
fi

# shown TITLE_REGEX: the program's window with that title, or fails.
shown() { window "$1" || { cat "$work/err" >&2; fail "no window '$1'"; }; }
shows() {  # shows WINDOW "R G B": waits until the X server shows it in that colour all over
  local c=
  for _ in $(seq 100); do
    c=$("$bin/window_colour" "$1" 2>/dev/null) && [ "$c" = "$2" ] && return 0
    sleep 0.05
  done
  echo "window $1 shows ${c:-nothing}, not $2" >&2
  return 1
}
# ends_with CODE WHAT: the program ends within 5 s with that exit code.
ends_with() {
  wait_exit "$pid" 5000
  [ "$rc" = "$1" ] || { cat "$work/err" >&2; fail "$2: exit code $rc, not $1"; }
}
alive_for() {  # alive_for SECONDS: the program still runs all that time
  for _ in $(seq $(($1 * 20))); do
    kill -0 "$pid" 2>/dev/null || { cat "$work/err" >&2; fail "$2"; }
    sleep 0.05
  done
}

step "Xlib and GLX before and after every public header, with a program's own Exception and String"
for order in before after; do
  "$bin/include_order_$order" || fail "include_order_$order"
done

step "two views: each its colour; deleting the other from a key of the main one leaves it; Esc ends with 0"
start "$bin/two_views"
main=$(shown '^Main view$')
other=$(shown '^Other view$')
shows "$main" "255 0 0" || fail "the main view is not red"
shows "$other" "0 255 0" || fail "the other view is not green"
xdotool windowsize "$other" 350 250
sized "$other" 350x250 || fail "the other view was not resized"
shows "$main" "255 0 0" || fail "after the other's resize the main view is not red"
shows "$other" "0 255 0" || fail "after its resize the other view is not green"
press "$main" d
for _ in $(seq 100); do xdotool search --name '^Other view$' >/dev/null 2>&1 || break; sleep 0.05; done
! xdotool search --name '^Other view$' >/dev/null 2>&1 || fail "D in the main view did not delete the other"
alive_for 1 "deleting the other view ended the program"
xdotool windowsize "$main" 330 230
sized "$main" 330x230 || fail "the main view was not resized"
shows "$main" "255 0 0" || fail "after the other's end the main view is not red"
press "$main" Escape
ends_with 0 "Esc"

step "an exception from a handler: one box, one line on standard error, exit 1"
for key in x s i; do
  case $key in
    x) expected="throwing_handler: Błąd w obsłudze klawisza" ;;
    s) expected="throwing_handler: standard exception" ;;
    i) expected="throwing_handler: an exception ended the program" ;;
  esac
  start "$bin/throwing_handler"
  view=$(shown '^Throwing view$')
  press "$view" "$key"
  box=$(shown '^throwing_handler$')
  sleep 0.3
  [ "$(visible '^throwing_handler$' | wc -l)" -eq 1 ] || fail "$key: more than one box"
  press "$box" Return
  ends_with 1 "$key"
  [ "$(cat "$work/err")" = "$expected" ] || fail "$key: standard error is '$(cat "$work/err")', not '$expected'"
done

step "the README's animation turns by itself; Esc ends it with 0"
start "$bin/readme_animate"
win=$(shown '^Spinning$')
before=$("$bin/window_colour" --sum "$win")
for _ in $(seq 60); do
  sleep 0.05
  after=$("$bin/window_colour" --sum "$win")
  [ "$before" != "$after" ] && break
done
[ "$before" != "$after" ] || fail "the animation shows the same picture for 3 s"
press "$win" Escape
ends_with 0 "the animation"

step "the README's program with its own main(): Esc ends it with 0"
start "$bin/readme_own_main"
win=$(shown '^My own main$')
shows "$win" mixed || fail "the own main() shows no triangle"
press "$win" Escape
ends_with 0 "the own main()"
[ ! -s "$work/err" ] || fail "the own main() wrote to standard error: $(cat "$work/err")"
step "the README's view titled with its arguments, on both backends"
for backend in x11 qt; do
  env ORVANE_PLATFORM=$backend "$bin/readme_arguments" "two words" 'a "quoted" one' >"$work/out" 2>"$work/err" &
  pid=$!
  pids+=("$pid")
  win=$(shown '^[^ ]*/readme_arguments "two words" "a "quoted" one"$')
  press "$win" Escape
  ends_with 0 "the arguments' view on $backend"
done

step "the README's typing view: the text typed, dead keys and a character beyond the BMP, in its title"
start "$bin/readme_keys"
win=$(shown '^Type here$')
xdotool windowfocus --sync "$win"
# title_is TEXT: waits up to 5 s until the view's title is TEXT.
title_is() {
  for _ in $(seq 100); do
    typed=$(xdotool getwindowname "$win")
    [ "$typed" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}
# spare_type KEYSYM TITLE: a character the layout lacks, as an input tool
# types it: on a spare key code mapped to it until the title shows it (a
# client reads a key's symbol from the keymap after the event).
spare_type() {
  local code
  code=$(xmodmap -pke | awk 'NF == 3 && $1 == "keycode" && $2 >= 10 && !code {code = $2} END {print code}')
  xmodmap -e "keycode $code = $1 $1"
  xdotool key "$code"
  title_is "$2"
  xmodmap -e "keycode $code ="
}
setxkbmap -layout de
xdotool type --delay 60 'No'
spare_type ediaeresis 'Noë'
xdotool type --delay 60 'l x'
xdotool key --delay 60 BackSpace dead_acute e space
spare_type U1F600 'Noël é 😀'
title_is "Noël é 😀"
setxkbmap -layout us
[ "$typed" = "Noël é 😀" ] || fail "the typing view's title is '$typed', not 'Noël é 😀'"
press "$win" Escape
ends_with 0 "the typing view"

echo "library test passed"
