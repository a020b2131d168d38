#!/usr/bin/env bash
# The program's binary carries none of the layer's test hooks: they live in win16/testing/
# and only tests link them. nm must see the binary's own symbols (GetTickCount, which every
# run calls), so a stripped binary or a failing nm cannot pass the check by showing nothing.
#
# Usage: release_symbols_test.sh <nm> <program binary>
set -uo pipefail
nm=$1
binary=$2
symbols=$("$nm" -C "$binary") || {
  echo "$nm could not read $binary"
  exit 1
}
if ! grep -qw 'GetTickCount' <<<"$symbols"; then
  echo "no GetTickCount among the symbols of $binary: nothing to check"
  exit 1
fi
hooks=$(grep 'win16::testing::' <<<"$symbols")
if [[ -n $hooks ]]; then
  echo "test hooks in $binary:"
  echo "$hooks"
  exit 1
fi
echo "no test hook among $(wc -l <<<"$symbols") symbols of $binary"
