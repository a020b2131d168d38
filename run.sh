#!/usr/bin/env bash
# Builds Bytana and runs it on the named file, or on a copy of the bundled sample file.
# It never changes folders: a relative file name means a file in the folder it was called
# from, and the program starts there, as it would when started by hand.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/scripts/bootstrap.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --target bytana -j"$(nproc)"
if [ $# -eq 0 ]; then
  # The sample is tried on a copy in the build folder, so that the clone stays clean; a
  # fresh copy is made when it is missing.
  sample="$here/build/sample.bin"
  [ -f "$sample" ] || cp "$here/samples/sample.bin" "$sample"
  exec "$here/build/bytana" "$sample"
fi
exec "$here/build/bytana" "$@"
