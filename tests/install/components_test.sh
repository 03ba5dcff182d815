#!/usr/bin/env bash
# components_test.sh BUILD SOURCE VERSION BINDIR LIBDIR INCLUDEDIR DATADIR GENERATOR CXX [FLAGS]
# Installs the build's components one at a time, as a distribution or a user
# who wants the library without the demo does: each component brings exactly
# its files; Development alone says it needs Runtime; Runtime, the backend
# modules (Qt) and Development together are a complete library without the
# demo, which examples/cube builds and runs against.
set -euo pipefail
build=$1 source=$2 version=$3 bindir=$4 libdir=$5 includedir=$6 datadir=$7 generator=$8 cxx=$9
flags=${10:-}
source "$(dirname "$0")/common.sh"

# install_component PREFIX COMPONENT: quiet unless it fails; its output in $work/COMPONENT.log.
install_component() {
  run "$work/$2.log" cmake --install "$build" --prefix "$1" --component "$2"
}

step "each component alone"
mapfile -t all < <(components)
for component in "${all[@]}"; do
  install_component "$work/$component" "$component"
  same_files "$(component_files "$component")" "$work/$component" "the $component component"
done
# Development alone: the link points to a library the Runtime component brings.
warning=$(tr -s ' \n' '  ' <"$work/Development.log")
[[ $warning == *"liborvane.so points to liborvane.so.${version%%.*}, which is not installed"* ]] ||
  fail "installing Development alone does not say that it needs Runtime: $warning"
[[ $warning == *"--component Runtime --prefix $work/Development"* ]] ||
  fail "the warning does not say how to install Runtime: $warning"
# The demo finds the library of its own prefix.
grep -q "R.*PATH.*\[\$ORIGIN/" <<<"$(readelf -d "$work/Demo/$bindir/orvane-demo")" || fail "the demo has no run path relative to itself"

step "Runtime, the modules and Development, without the demo"
prefix=$work/library
lib=$prefix/$libdir
for component in "${all[@]}"; do
  [ "$component" = Demo ] || install_component "$prefix" "$component"
done
! grep -q "Warning" "$work/Development.log" || fail "Development after Runtime warns: $(cat "$work/Development.log")"
same_files "$(runtime_files; module_files; development_files)" "$prefix" "Runtime, the modules and Development"
no_dangling_links "$prefix"

step "build and run examples/cube against it"
build_cube_cmake "$work/cm" "$prefix" "$lib"
loads_library_from "$work/cm/orvane-cube" "$lib"
show '^Orvane cube$' "$cube_background" -- "$work/cm/orvane-cube"
PKG_CONFIG_PATH=$lib/pkgconfig build_cube_pkgconfig "$work/pc"
LD_LIBRARY_PATH=$lib loads_library_from "$work/pc/orvane-cube" "$lib"
show '^Orvane cube$' "$cube_background" -- env LD_LIBRARY_PATH="$lib" "$work/pc/orvane-cube"

for dir in "${all[@]}" library; do
  cmake -D CMAKE_INSTALL_PREFIX="$work/$dir" -P "$build/cmake_uninstall.cmake" >/dev/null
done
echo "components test passed"
