#!/usr/bin/env bash
# Builds Bytana and runs every test headless (the real-window tests start their own Xvfb),
# twice: with GCC, then with clang (-Wall -Wextra -Werror), the address, undefined-behaviour
# and leak sanitizers and the fuzz targets, whose seed corpora replay as tests. Last, the
# tests that run the layer's threads (printing, start-up, the queue, the search, the hosts)
# are built with clang's thread sanitizer and run. Arguments go to every ctest run.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/bootstrap.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" "$@")

# Memory errors, undefined behaviour and leaks stop the test that meets them. Only leaks
# of outside libraries are suppressed, each for a reason given in the file.
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DBYTANA_SANITIZE=ON -DBYTANA_FUZZ=ON -DBYTANA_WERROR=ON \
  -DBYTANA_BENCH=OFF >/dev/null
cmake --build build-san -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-san && ctest --output-on-failure -j"$jobs" "$@")

# Data races stop the test that meets one. Nothing is suppressed.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DBYTANA_TSAN=ON -DBYTANA_WERROR=ON -DBYTANA_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs"
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# clang 14's thread sanitizer cannot place its shadow memory where the kernel randomizes
# more than 30 bits of the address space (vm.mmap_rnd_bits=32 on recent kernels), so the
# tests run without that randomization where the system lets a process turn it off.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
(cd build-tsan && "${norandom[@]}" ctest --output-on-failure -j"$jobs" "$@")
