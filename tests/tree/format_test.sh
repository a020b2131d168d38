#!/usr/bin/env bash
# Every C and C++ source of the tree follows .clang-format, so a change shows only what it
# changes. The sources are the files git tracks, or, outside a checkout, every such file
# under the source folder but the build folders. clang-format's output differs between its
# major versions; the check uses the one scripts/bootstrap.sh installs (Debian 12: 14).
#
# Usage: format_test.sh <source folder>
set -uo pipefail
cd "$1" || exit 1
command -v clang-format >/dev/null || {
  echo "clang-format is missing: scripts/bootstrap.sh installs it"
  exit 1
}
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
else
  mapfile -t files < <(find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)
fi
[ ${#files[@]} -gt 0 ] || {
  echo "no sources found under $1"
  exit 1
}
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "not formatted as .clang-format says (clang-format -i fixes them):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "${#files[@]} sources follow .clang-format"
