#!/usr/bin/env bash
# Sets up the machine, builds the programs and runs the main job on the
# simulated sample board.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake --preset default >/dev/null
# Only the programs and what they load: the tests and benchmarks are test.sh's.
cmake --build --preset default -j "$(nproc)" --target programs
exec tools/demo/run_demo.sh build
