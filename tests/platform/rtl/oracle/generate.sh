#!/bin/sh
# Regenerates the fixture tables with Free Pascal, in its compatibility mode, as the outside
# oracle. Each *Oracle.pas writes one or two tables in ../fixtures; where our platform
# deliberately differs, ../fixtures/differences.tsv says so row by row, with the reason.
# Needs fpc; the tests themselves only read the tables.
set -e
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$here"
for program in *Oracle.pas; do
  fpc -Mdelphi -FE"$work" "$program" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
  "$work/${program%.pas}"
done
