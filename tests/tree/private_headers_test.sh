#!/usr/bin/env bash
# Every header of the layer outside win16/include is private: compiled from outside the
# layer (without WIN16_LAYER, as a program file or a test would reach it through an
# include path of its own) it must refuse at once, with its own #error, before it
# includes anything. The headers are found here, when the test runs, so a header added
# later is checked without anyone listing it.
#
# Usage: private_headers_test.sh <c++ compiler> <source folder>
set -uo pipefail
cxx=$1
src=$2
message='a private header of the win16 layer'
checked=0
failed=0
while IFS= read -r -d '' header; do
  rel=${header#"$src"/win16/}
  out=$(printf '#include "%s"\n' "$rel" |
    "$cxx" -std=c++20 -fsyntax-only -Wfatal-errors -I"$src/win16/include" -I"$src/win16" -I"$src" \
      -x c++ - 2>&1)
  rc=$?
  checked=$((checked + 1))
  # The first error must be the header's own refusal: an error in a header it includes
  # means the guard does not come first, and a clean compile means there is none.
  first=$(grep -m1 -E 'error' <<<"$out")
  if [[ $rc -eq 0 ]]; then
    echo "NOT REFUSED: win16/$rel compiles outside the layer (no #ifndef WIN16_LAYER #error)"
    failed=$((failed + 1))
  elif [[ $first != "$header:"* || $first != *"$message"* ]]; then
    echo "NOT REFUSED BY ITS GUARD: win16/$rel; the compiler said first:"
    echo "  $first"
    failed=$((failed + 1))
  fi
done < <(find "$src/win16" -path "$src/win16/include" -prune -o -name '*.h' -print0 | sort -z)
if [[ $checked -lt 1 ]]; then
  echo "no private header found under $src/win16"
  exit 1
fi
echo "$checked private headers checked, $failed not refused"
[[ $failed -eq 0 ]]
