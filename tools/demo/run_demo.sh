#!/usr/bin/env bash
# The main job on the simulated sample board. Until the programmer runs a
# board end to end, it shows the sample board and what each built program
# offers (its --help).
set -uo pipefail
build=${1:-build}
bin="$build/bin"

if [ -x "$bin/simboard" ]; then
  echo "=== the simulated hardware"
  "$bin/simboard" list
  "$bin/simboard" show sample
fi

shown=0
for program in "$bin"/*; do
  [ -x "$program" ] || continue
  echo "=== $(basename "$program") --help"
  "$program" --help || true
  shown=1
done
[ "$shown" = 1 ] || echo "no programs built yet"
