#!/usr/bin/env bash
# uninstall_test.sh SOURCE VERSION GENERATOR CXX
# Builds the library on its own for a temporary prefix, as a lib64
# distribution lays it out (CMAKE_INSTALL_LIBDIR=lib64) and with the demo left
# out of a plain install (ORVANE_INSTALL_DEMO=OFF); installs it over files that
# were there before, adds the demo and a second prefix, and uninstalls: each
# prefix is left as it was before its install, the other untouched.
set -euo pipefail
source=$1 version=$2 generator=$3 cxx=$4
flags=
source "$(dirname "$0")/common.sh"
bindir=bin libdir=lib64 includedir=include datadir=share
build=$work/build
prefix=$work/prefix
other=$work/other

# paths_under DIR: every path under DIR with its type. state_under DIR: with
# size, mode and modification time as well.
paths_under() { (cd "$1" && find . -printf '%p %y\n') | sort; }
state_under() { (cd "$1" && find . -printf '%p %y %s %m %T@\n') | sort; }

step "a prefix that holds other software"
mkdir -p "$prefix"/{share/applications,share/icons/hicolor,lib64/pkgconfig}
echo "[Desktop Entry]" >"$prefix/share/applications/other.desktop"
echo "other" >"$prefix/lib64/libother.so.1"
# Left from elsewhere: the install overwrites it, the uninstall keeps it.
echo "old" >"$prefix/lib64/pkgconfig/orvane.pc"
before=$(paths_under "$prefix")
others=$(printf '%s\n' share/applications/other.desktop lib64/libother.so.1)

step "build for $prefix with libdir lib64 and without the demo in a plain install"
run "$work/configure.log" cmake -S "$source" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DORVANE_TESTS=OFF "${backend_options[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib64 -DORVANE_INSTALL_DEMO=OFF
run "$work/build.log" cmake --build "$build" -j 4

step "plain install"
run "$work/install.log" cmake --install "$build"
same_files "$(runtime_files; module_files; development_files; echo "$others")" "$prefix" "the plain install without the demo"
[ ! -e "$prefix/lib" ] || fail "the install wrote to lib/, not only to lib64/"
# find_package searches lib64 as on a lib64 distribution (Debian's CMake leaves it out).
echo 'set_property(GLOBAL PROPERTY FIND_LIBRARY_USE_LIB64_PATHS TRUE)' >"$work/lib64.cmake"
build_cube_cmake "$work/cm" "$prefix" "$prefix/lib64" -DCMAKE_PROJECT_INCLUDE="$work/lib64.cmake"
loads_library_from "$work/cm/orvane-cube" "$prefix/lib64"
show '^Orvane cube$' "$cube_background" -- "$work/cm/orvane-cube"
PKG_CONFIG_PATH=$prefix/lib64/pkgconfig build_cube_pkgconfig "$work/pc"

step "the demo on its own, into the same prefix"
run "$work/install-demo.log" cmake --install "$build" --component Demo
same_files "$(runtime_files; module_files; development_files; demo_files; echo "$others")" "$prefix" "the install with the demo"
loads_library_from "$prefix/bin/orvane-demo" "$prefix/lib64"

step "a second prefix"
run "$work/install-other.log" cmake --install "$build" --prefix "$other"
# A file of the user's in a directory the install created.
echo "mine" >"$other/lib64/cmake/Orvane/notes.txt"
other_state=$(state_under "$other")

step "cmake --build --target uninstall"
run "$work/uninstall.log" cmake --build "$build" --target uninstall
diff -u <(echo "$before") <(paths_under "$prefix") ||
  fail "the prefix is not as before the install (- before, + after the uninstall)"
[ "$(cat "$prefix/share/applications/other.desktop")" = "[Desktop Entry]" ] || fail "other.desktop changed"
diff -u <(echo "$other_state") <(state_under "$other") || fail "the uninstall changed the second prefix"

step "uninstall again"
run "$work/uninstall-again.log" cmake --build "$build" --target uninstall
grep -q "Nothing to uninstall" "$work/uninstall-again.log" || fail "a second uninstall: $(cat "$work/uninstall-again.log")"
grep -qF "$other" "$work/uninstall-again.log" || fail "a second uninstall does not name the prefix still installed to"
diff -u <(echo "$before") <(paths_under "$prefix") || fail "a second uninstall changed the prefix"

step "uninstall the second prefix"
run "$work/uninstall-other.log" cmake -D CMAKE_INSTALL_PREFIX="$other" -P "$build/cmake_uninstall.cmake"
diff -u <(printf '%s\n' . ./lib64 ./lib64/cmake ./lib64/cmake/Orvane ./lib64/cmake/Orvane/notes.txt) \
  <(cd "$other" && find . | sort) || fail "the uninstall of the second prefix left other than the user's file"
echo "uninstall test passed"
