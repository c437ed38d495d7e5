#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the normal
# build first, then the sanitizer build. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh

jobs=$(nproc)
for preset in default asan; do
  echo "=== ${preset}: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== ${preset}: tests"
  ctest --preset "$preset" -j "$jobs"
done
