#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the normal
# build first, then the sanitizer build, then every fuzz program for 20 s
# from its seed corpus. Exits non-zero on any failure.
#
#   ./test.sh              everything
#   ./test.sh --fuzz N     only the fuzz build and runs, N seconds a program
set -euo pipefail
cd "$(dirname "$0")"

fuzz_seconds=20
fuzz_only=false
if [ "${1:-}" = "--fuzz" ]; then
  if ! [[ "${2:-}" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [--fuzz SECONDS]" >&2
    exit 2
  fi
  fuzz_seconds=$2
  fuzz_only=true
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--fuzz SECONDS]" >&2
  exit 2
fi

./setup.sh

jobs=$(nproc)
# Each fuzz program holds some hundred megabytes under the sanitizers.
fuzz_at_once=$(( jobs < 8 ? jobs : 8 ))
if ! $fuzz_only; then
  for preset in default asan; do
    echo "=== ${preset}: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "=== ${preset}: tests"
    ctest --preset "$preset" -j "$jobs"
  done
fi

echo "=== fuzz: configure and build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
echo "=== fuzz: every program ${fuzz_seconds} s from its corpus"
./cmake/fuzz/run_fuzz_targets.sh build-fuzz "$fuzz_seconds" "$fuzz_at_once"
