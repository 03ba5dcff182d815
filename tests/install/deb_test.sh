#!/usr/bin/env bash
# deb_test.sh SOURCE VERSION QT_VERSION GENERATOR CXX
# Makes the Debian packages with script/package into a temporary build and
# checks them as dpkg and apt see them: names, versions, fields, dependencies
# (dpkg-shlibdeps' and the exact library version), the files with their
# owners and modes. Then unpacks liborvane1, the backend modules' packages
# (liborvane1-qt) and liborvane-dev
# into a temporary root (dpkg -x: nothing goes to the machine's /usr), builds examples/cube
# against that root through the CMake package and through pkg-config and runs
# it, and runs the packaged demo from there.
set -euo pipefail
source=$1 version=$2 qt_version=$3 generator=$4 cxx=$5
flags=
source "$(dirname "$0")/common.sh"
arch=$(dpkg --print-architecture)
bindir=bin libdir=lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH) includedir=include datadir=share
release=$version-1
major=${version%%.*}

step "script/package"
run "$work/package.log" env ORVANE_BUILD_JOBS=4 "$source/script/package" "$work/build" "${backend_options[@]}"
mapfile -t all < <(components)
declare -A deb=([Runtime]=liborvane$major [Development]=liborvane-dev [Demo]=orvane-demo)
declare -A section=([Runtime]=libs [Development]=libdevel [Demo]=graphics)
module_packages=()
has_qt=false
for module in "${modules[@]}"; do
  deb[${module#*:}]=liborvane$major-${module%%:*}
  section[${module#*:}]=libs
  module_packages+=("liborvane$major-${module%%:*}")
  [ "${module%%:*}" != qt ] || has_qt=true
done
diff -u <(printf '%s\n' "${deb[@]}" | sed "s/$/_${release}_$arch.deb/" | sort) <(cd "$work/build" && ls -- *.deb) ||
  fail "script/package made other files than the packages (- expected, + made)"
file_of() { echo "$work/build/${deb[$1]}_${release}_$arch.deb"; }

# depends COMPONENT: its package's Depends, one a line.
depends() { dpkg-deb --field "$(file_of "$1")" Depends | sed 's/, /\n/g'; }
# has_depends COMPONENT REGEX...: each REGEX matches a whole entry of its Depends.
has_depends() {
  local component=$1 entry
  shift
  for entry in "$@"; do
    grep -qxE "$entry" <<<"$(depends "$component")" ||
      fail "${deb[$component]} does not depend on $entry: $(dpkg-deb --field "$(file_of "$component")" Depends)"
  done
}

step "fields"
for component in "${all[@]}"; do
  package=$(file_of "$component")
  dpkg-deb --info "$package" >"$work/$component.info" || fail "dpkg-deb --info $package"
  for field in "Package ${deb[$component]}" "Version $release" "Architecture $arch" \
    "Section ${section[$component]}" "Priority optional"; do
    [ "$(dpkg-deb --field "$package" "${field%% *}")" = "${field#* }" ] ||
      fail "${deb[$component]}: ${field%% *} is '$(dpkg-deb --field "$package" "${field%% *}")', not '${field#* }'"
  done
  grep -qE '^[^<]+ <[^@>]+@[^>]+>$' <<<"$(dpkg-deb --field "$package" Maintainer)" || fail "${deb[$component]}: no Maintainer"
  # A synopsis, and an extended description under it.
  description=$(dpkg-deb --field "$package" Description)
  [ -n "$(head -n1 <<<"$description")" ] && [ "$(wc -l <<<"$description")" -ge 2 ] ||
    fail "${deb[$component]}: Description '$description'"
  ! grep -qE "^${deb[$component]}( |$)" <<<"$(depends "$component")" || fail "${deb[$component]} depends on itself"
done

step "dependencies"
# From dpkg-shlibdeps: GL, GLU, libpng, the C++ run time; no Qt, which only the
# Qt backend's package brings (with its private ABI, exactly this Qt).
has_depends Runtime 'libopengl0|libgl1( .*)?' 'libglu1-mesa( \| libglu1)?' 'libc6 \(>= [0-9.]+\)' \
  'libstdc\+\+6 \(>= [0-9.]+\)' 'libpng16-16 \(>= [0-9.-]+\)'
qt_in_runtime=$(depends Runtime | grep -iE 'qt' || true)
[ -z "$qt_in_runtime" ] || fail "liborvane$major depends on Qt: $qt_in_runtime"
suggests=$(IFS=,; echo "${module_packages[*]}" | sed 's/,/, /g')
[ "$(dpkg-deb --field "$(file_of Runtime)" Suggests)" = "$suggests" ] ||
  fail "liborvane$major does not suggest '$suggests': $(dpkg-deb --field "$(file_of Runtime)" Suggests)"
for module in "${modules[@]}"; do
  has_depends "${module#*:}" "liborvane$major \(= ${release//./\\.}\)"
done
! $has_qt || has_depends Qt "liborvane$major \(= ${release//./\\.}\)" 'libqt6core6 \(>= [0-9.]+\)' 'libqt6gui6 \(>= [0-9.]+\)' \
  'libqt6widgets6 \(>= [0-9.]+\)' "qt6-base-abi \(= ${qt_version//./\\.}\)" 'libxkbcommon-x11-0 \(>= [0-9.]+\)' \
  qt6-qpa-plugins
! $has_qt || [ "$(dpkg-deb --field "$(file_of Qt)" Recommends)" = qt6-wayland ] ||
  fail "liborvane$major-qt does not recommend qt6-wayland: $(dpkg-deb --field "$(file_of Qt)" Recommends)"
has_depends Development "liborvane$major \(= ${release//./\\.}\)" libgl-dev libglu1-mesa-dev
has_depends Demo "liborvane$major \(= ${release//./\\.}\)" 'libc6 \(>= [0-9.]+\)'
dpkg-deb --ctrl-tarfile "$(file_of Runtime)" | tar -xO ./shlibs >"$work/shlibs"
[ "$(cat "$work/shlibs")" = "liborvane $major liborvane$major (>= $release)" ] ||
  fail "liborvane$major's shlibs: $(cat "$work/shlibs")"
# apt resolves them all against the machine's packages (a simulation: nothing is installed).
packages=()
for component in "${all[@]}"; do packages+=("$(file_of "$component")"); done
run "$work/apt.log" apt-get install --simulate -o Debug::NoLocking=1 "${packages[@]}"

step "files"
for component in "${all[@]}"; do
  dpkg-deb -x "$(file_of "$component")" "$work/$component"
  doc=$datadir/doc/${deb[$component]}
  expected=$(component_files "$component" | grep -v "^$datadir/doc/" || true)
  expected+=$(printf '\n%s' "$doc/copyright" "$doc/changelog.Debian.gz" "$doc/changelog.gz" \
    "$datadir/lintian/overrides/${deb[$component]}")
  same_files "$(sed 's|^|usr/|' <<<"$expected")" "$work/$component" "${deb[$component]}"
  # The licence in Debian's machine-readable form, the Debian changelog of this
  # version, the project's changelog.
  grep -qx 'License: Expat' "$work/$component/usr/$doc/copyright" &&
    grep -qx 'Copyright: .* The Orvane developers' "$work/$component/usr/$doc/copyright" ||
    fail "${deb[$component]}: no Expat (MIT) licence of the Orvane developers in $doc/copyright"
  zcat "$work/$component/usr/$doc/changelog.Debian.gz" >"$work/$component.changelog"
  [ "$(dpkg-parsechangelog -l "$work/$component.changelog" -S Version)" = "$release" ] ||
    fail "${deb[$component]}: the Debian changelog's latest entry is not $release"
  zcat "$work/$component/usr/$doc/changelog.gz" | cmp -s - "$source/CHANGELOG.md" ||
    fail "${deb[$component]}: $doc/changelog.gz is not CHANGELOG.md"
  dpkg-deb --contents "$(file_of "$component")" >"$work/$component.contents"
  # Owned by root; directories 755, programs 755, everything else 644.
  bad=$(awk '$2 != "root/root" ||
    ($1 ~ /^d/ && $1 != "drwxr-xr-x") ||
    ($1 ~ /^-/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x") ||
    ($1 ~ /^-/ && $6 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--")' "$work/$component.contents")
  [ -z "$bad" ] || fail "${deb[$component]}: owner or mode of $bad"
  for binary in "$work/$component/usr/bin/"* "$work/$component/usr/$libdir/"*.so.* \
    "$work/$component/usr/$libdir/orvane/"*.so.*; do
    [ -L "$binary" ] || [ ! -e "$binary" ] && continue
    ! grep -q '\.debug_info' <<<"$(readelf -S "$binary")" || fail "${deb[$component]}: $binary is not stripped"
    ! grep -qE 'RPATH|RUNPATH' <<<"$(readelf -d "$binary")" || fail "${deb[$component]}: $binary has a run path"
  done
done
grep -qF "./usr/$libdir/liborvane.so -> liborvane.so.$major" "$work/Development.contents" ||
  fail "liborvane-dev's liborvane.so does not point to liborvane.so.$major"
grep -qF "./usr/$libdir/liborvane.so.$major -> liborvane.so.$version" "$work/Runtime.contents" ||
  fail "liborvane$major's liborvane.so.$major does not point to liborvane.so.$version"
desktop-file-validate "$work/Demo/usr/$datadir/applications/orvane-demo.desktop" || fail "the desktop entry is not valid"
# The library's package updates the loader's cache through libc's trigger,
# with no maintainer script of its own.
[ "$(dpkg-deb --ctrl-tarfile "$(file_of Runtime)" | tar -xO ./triggers)" = "activate-noawait ldconfig" ] ||
  fail "liborvane$major has no ldconfig trigger"
scripts=$(dpkg-deb --ctrl-tarfile "$(file_of Runtime)" | tar -t | grep -E 'post|pre' || true)
[ -z "$scripts" ] || fail "liborvane$major has maintainer scripts: $scripts"

step "lintian"
# No error and no warning on any of them; the notes (I:) stay, hardening and such.
lintian --tag-display-limit 0 "${packages[@]}" >"$work/lintian.log" 2>&1 || true
complaints=$(grep -E '^[EW]: ' "$work/lintian.log" || true)
[ -z "$complaints" ] || fail "lintian finds errors or warnings:
$complaints"

step "liborvane$major, the modules' packages and liborvane-dev unpacked into one root"
root=$work/root
lib=$root/usr/$libdir
for component in "${all[@]}"; do
  [ "$component" = Demo ] || dpkg -x "$(file_of "$component")" "$root"
done
no_dangling_links "$root"
grep -qx 'prefix=/usr' "$lib/pkgconfig/orvane.pc" || fail "orvane.pc does not name the prefix /usr"
tree_paths=$(grep -rlF -e "$source" -e "$work/build" "$root" || true)
[ -z "$tree_paths" ] || fail "paths of the source or build tree in: $tree_paths"
build_cube_cmake "$work/cm" "$root/usr" "$lib"
loads_library_from "$work/cm/orvane-cube" "$lib"
show '^Orvane cube$' "$cube_background" -- "$work/cm/orvane-cube"
# pkg-config sees the root as the system root the files were made for.
PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_PATH=$lib/pkgconfig build_cube_pkgconfig "$work/pc"
LD_LIBRARY_PATH=$lib loads_library_from "$work/pc/orvane-cube" "$lib"
show '^Orvane cube$' "$cube_background" -- env LD_LIBRARY_PATH="$lib" "$work/pc/orvane-cube"

step "the packaged demo"
dpkg -x "$(file_of Demo)" "$root"
LD_LIBRARY_PATH=$lib loads_library_from "$root/usr/bin/orvane-demo" "$lib"
icon=48x48 show '^Orvane, OpenGL ' -- env LD_LIBRARY_PATH="$lib" "$root/usr/bin/orvane-demo"
echo "deb test passed"
