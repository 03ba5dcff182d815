#!/usr/bin/env bash
# readme_packages_test.sh SOURCE
# The README's table of Debian packages is script/lib.sh's lists: the row of
# every build is ORVANE_COMMON_PACKAGES, the row of backend NAME (the one that
# names -DORVANE_BACKEND_NAME=ON) is ORVANE_BACKEND_PACKAGES_NAME, and every
# backend's list has its row.
set -euo pipefail
source=$1
# shellcheck source=../support/test_script.sh
source "$(dirname "$0")/../support/test_script.sh"
# shellcheck source=../../script/lib.sh
source "$source/script/lib.sh"

# row MARKER: the packages of the README's table row that holds MARKER.
row() {
  local line
  line=$(grep -F -- "$1" "$source/README.md" | grep '^| ' || true)
  [ "$(wc -l <<<"$line")" -eq 1 ] && [ -n "$line" ] || fail "README.md: not one table row with '$1': $line"
  awk -F'|' '{print $(NF-1)}' <<<"$line" | tr -d '`' | xargs
}
same() {  # same WHAT README_LIST LIB_LIST
  [ "$2" = "$3" ] || fail "$1: the README lists '$2', script/lib.sh '$3'"
}

same "every build" "$(row '| every build |')" "${ORVANE_COMMON_PACKAGES[*]}"
backends=$(compgen -v ORVANE_BACKEND_PACKAGES_ || true)
[ -n "$backends" ] || fail "script/lib.sh has no ORVANE_BACKEND_PACKAGES_NAME"
for list in $backends; do
  name=${list#ORVANE_BACKEND_PACKAGES_}
  declare -n packages=$list
  same "the $name backend" "$(row "-DORVANE_BACKEND_$name=ON")" "${packages[*]}"
  grep -q "orvane_backend(${name,,} " "$source/platform/CMakeLists.txt" ||
    fail "script/lib.sh lists packages of a backend $name that platform/CMakeLists.txt does not build"
done
# Every backend the build knows has its list.
while read -r name; do
  [ -v "ORVANE_BACKEND_PACKAGES_${name^^}" ] || fail "script/lib.sh has no ORVANE_BACKEND_PACKAGES_${name^^}"
done < <(sed -n 's/^orvane_backend(\([a-z0-9_]*\) .*/\1/p' "$source/platform/CMakeLists.txt")
echo "readme packages test passed"
