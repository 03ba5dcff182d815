#!/usr/bin/env bash
# reference_test.sh REFERENCE HEADER...
# Every name that the public HEADERs declare for a program (classes, their
# public and protected members, types, constants, calls, macros) is in the
# REFERENCE: doxygen reads the headers, and each name it lists must appear
# there as a word. Get/Set accessors count by the property's name, and the
# Windows constants by their family (`WM_…`); the fields of POINT, RECT and
# PIXELFORMATDESCRIPTOR are Windows' own.
set -euo pipefail
reference=$1
shift
# shellcheck source=../support/test_script.sh
source "$(dirname "$0")/../support/test_script.sh"
[ -s "$reference" ] || fail "no reference $reference"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
doxygen - >"$work/doxygen.log" 2>&1 <<CONFIG || { cat "$work/doxygen.log" >&2; fail "doxygen"; }
INPUT = $*
OUTPUT_DIRECTORY = $work
GENERATE_HTML = NO
GENERATE_LATEX = NO
GENERATE_XML = YES
EXTRACT_ALL = YES
ENABLE_PREPROCESSING = YES
MACRO_EXPANSION = YES
EXPAND_ONLY_PREDEF = YES
PREDEFINED = ORVANE_API=
QUIET = YES
WARNINGS = NO
CONFIG

# "compound NAME" for each class, "member COMPOUND NAME" for each member that
# is not private (a file's members: the global ones and the macros).
names=$(awk '
  /<compounddef / { kind = $0; sub(/.* kind="/, "", kind); sub(/".*/, "", kind); compound = ""; next }
  /<compoundname>/ && compound == "" {
    compound = $0; gsub(/.*<compoundname>|<\/compoundname>.*/, "", compound)
    if (kind == "class" || kind == "struct") print "compound", compound
    next
  }
  /<memberdef / { member = 1; private = ($0 ~ /prot="private"/) || ($0 ~ /kind="friend"/); next }
  /<name>/ && member {
    name = $0; gsub(/.*<name>|<\/name>.*/, "", name)
    if (!private) print "member", compound, name
    member = 0
  }
' "$work"/xml/class*.xml "$work"/xml/struct*.xml "$work"/xml/namespace*.xml "$work"/xml/*_8h.xml | sort -u)
[ -n "$names" ] || fail "doxygen found no names in the headers"

words=$(grep -oE '[A-Za-z_][A-Za-z0-9_]*' "$reference" | sort -u)
known() { grep -qx -- "$1" <<<"$words"; }
missing=()
while read -r what compound name; do
  if [ "$what" = compound ]; then
    name=${compound##*::}
  else
    case $compound in *::POINT | *::RECT | *::PIXELFORMATDESCRIPTOR) continue ;; esac
    case $name in "~"* | operator*) continue ;; esac
  fi
  known "$name" && continue
  [[ $name =~ ^(Get|Set)(.+)$ ]] && known "${BASH_REMATCH[2]}" && continue
  [[ $name =~ ^(WM|SIZE|SC|MK|VK|SW|MB|PFD)_ ]] && grep -qF "\`${BASH_REMATCH[1]}_…\`" "$reference" && continue
  missing+=("$compound::$name")
done <<<"$names"
[ ${#missing[@]} -eq 0 ] || fail "$reference lacks: ${missing[*]}"
echo "$(wc -l <<<"$names") names of the public headers, all in $reference"
