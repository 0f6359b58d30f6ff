#!/bin/sh
# Builds the operator oracle with Free Pascal (Delphi mode) and prints the whole table: one
# line per sample set, operator and operand pair; a case that kills the process prints
# "!crash". Sample set "a" is run for every operator, set "b" for the comparisons.
# Usage: gen.sh > ../../fixtures/variant/ops_fpc.txt
set -ef
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fpc -v0 -Mdelphi -FE"$work" "$here/variant_ops.pas" >/dev/null
kinds="Empty Null Integer Int64 Double Currency Date Boolean NumStr Str"
run() {  # set, operator index, operator text
  l=0
  for lk in $kinds; do
    r=0
    for rk in $kinds; do
      if ! "$work/variant_ops" "$2" $l $r "$1" 2>/dev/null; then
        echo "$1|$3|$lk|$rk|!crash|"
      fi
      r=$((r + 1))
    done
    l=$((l + 1))
  done
}
o=0
for op in + - '*' / div mod and or xor shl shr = '<>' '<' '>' '<=' '>='; do
  run a $o "$op"
  o=$((o + 1))
done
o=11
for op in = '<>' '<' '>' '<=' '>='; do
  run b $o "$op"
  o=$((o + 1))
done
