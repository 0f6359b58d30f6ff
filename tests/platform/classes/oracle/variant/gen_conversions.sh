#!/bin/sh
# Builds the conversion oracle with Free Pascal (Delphi mode) and prints its table.
# Usage: gen_conversions.sh > conversions_fpc.txt, then merge_conversions.py (see there).
set -ef
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fpc -v0 -Mdelphi -FE"$work" "$here/variant_conversions.pas" >/dev/null
"$work/variant_conversions"
