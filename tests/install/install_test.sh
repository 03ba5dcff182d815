#!/usr/bin/env bash
# install_test.sh BUILD SOURCE VERSION BINDIR LIBDIR INCLUDEDIR DATADIR GENERATOR CXX [FLAGS]
# Installs the whole build into a temporary prefix and uses it the way a
# program outside this tree would: checks the installed files, builds
# examples/cube through the CMake package and through pkg-config, and runs both
# builds and the installed demo from the prefix on the display x-session gives.
# Then a DESTDIR install as packagers stage it, and the uninstall of both.
# The GNU directory names are the build's own.
set -euo pipefail
build=$1 source=$2 version=$3 bindir=$4 libdir=$5 includedir=$6 datadir=$7 generator=$8 cxx=$9
flags=${10:-}
source "$(dirname "$0")/common.sh"
prefix=$work/prefix
lib=$prefix/$libdir
major=${version%%.*}

step "install into $prefix"
run "$work/install.log" cmake --install "$build" --prefix "$prefix"

step "installed files"
same_files "$(runtime_files; module_files; development_files; demo_files)" "$prefix" "the plain install"
no_dangling_links "$prefix"
[ "$(readlink "$lib/liborvane.so")" = "liborvane.so.$major" ] || fail "liborvane.so does not point to liborvane.so.$major"
[ "$(readlink "$lib/liborvane.so.$major")" = "liborvane.so.$version" ] || fail "liborvane.so.$major does not point to liborvane.so.$version"
dynamic=$(readelf -d "$lib/liborvane.so.$version") || fail "readelf cannot read liborvane.so.$version"
grep -q "Library soname: \[liborvane.so.$major\]" <<<"$dynamic" || fail "SONAME is not liborvane.so.$major"
! grep -qE 'RPATH|RUNPATH' <<<"$dynamic" || fail "the installed library keeps a run path"
# Nothing installed may lead back into the tree it was built from.
tree_paths=$(grep -rlF "$source" "$lib/cmake" "$lib/pkgconfig" "$prefix/$datadir" || true)
[ -z "$tree_paths" ] || fail "paths of the source or build tree in: $tree_paths"
desktop-file-validate "$prefix/$datadir/applications/orvane-demo.desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=orvane-demo' "$prefix/$datadir/applications/orvane-demo.desktop" || fail "the desktop entry does not start orvane-demo"
grep -qx 'Icon=orvane-demo' "$prefix/$datadir/applications/orvane-demo.desktop" || fail "the desktop entry does not name the icon"

step "pkg-config files"
export PKG_CONFIG_PATH=$lib/pkgconfig
[ "$(pkg-config --modversion orvane)" = "$version" ] || fail "orvane.pc has not version $version"
cflags=" $(pkg-config --cflags orvane) "
[[ $cflags == *" -I$prefix/$includedir "* ]] || fail "orvane.pc's Cflags lack -I$prefix/$includedir: $cflags"
libs=" $(pkg-config --libs orvane-entry) "
# The static entry must come before the library whose symbols it needs.
[[ $libs =~ \ -L$lib\ .*-lorvane_entry\ .*-lorvane\ .*-lGLU ]] || fail "orvane-entry.pc's Libs: $libs"

step "build examples/cube through pkg-config"
build_cube_pkgconfig "$work/pc"
step "build examples/cube through find_package(Orvane)"
build_cube_cmake "$work/cm" "$prefix" "$lib"

step "run the find_package build"
loads_library_from "$work/cm/orvane-cube" "$lib"
show '^Orvane cube$' "$cube_background" -- "$work/cm/orvane-cube"
step "run the pkg-config build"
LD_LIBRARY_PATH=$lib loads_library_from "$work/pc/orvane-cube" "$lib"
show '^Orvane cube$' "$cube_background" -- env LD_LIBRARY_PATH="$lib" "$work/pc/orvane-cube"
step "run the installed demo"
loads_library_from "$prefix/$bindir/orvane-demo" "$lib"
# The icon of its desktop entry, from the prefix's icon theme.
icon=48x48 show '^Orvane, OpenGL ' -- "$prefix/$bindir/orvane-demo"

# Packagers stage with DESTDIR: everything lands under it, and the pkg-config
# files name the real prefix.
step "install with DESTDIR"
run "$work/stage.log" env DESTDIR="$work/stage" cmake --install "$build" --prefix /usr
[ "$(ls "$work/stage")" = usr ] || fail "DESTDIR install wrote outside DESTDIR/usr: $(ls "$work/stage")"
grep -qx 'prefix=/usr' "$work/stage/usr/$libdir/pkgconfig/orvane.pc" || fail "the staged orvane.pc does not name the prefix /usr"

# Both installs created their destination: their uninstall leaves nothing.
step "uninstall"
run "$work/uninstall.log" cmake -D CMAKE_INSTALL_PREFIX="$prefix" -P "$build/cmake_uninstall.cmake"
[ ! -e "$prefix" ] || fail "left after the uninstall: $(find "$prefix")"
run "$work/unstage.log" env DESTDIR="$work/stage" cmake -D CMAKE_INSTALL_PREFIX=/usr -P "$build/cmake_uninstall.cmake"
[ ! -e "$work/stage" ] || fail "left after the uninstall with DESTDIR: $(find "$work/stage")"
echo "install test passed"
