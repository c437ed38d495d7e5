#!/usr/bin/env bash
# Sets up the machine, builds the programs and runs the main job on the
# simulated sample board.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec tools/demo/run_demo.sh build
