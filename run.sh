#!/usr/bin/env bash
# Builds Bytana and runs it on the named file, or on the bundled sample file.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/bootstrap.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target bytana -j"$(nproc)"
if [ $# -eq 0 ]; then
  exec build/bytana "$PWD/samples/sample.bin"
fi
exec build/bytana "$@"
