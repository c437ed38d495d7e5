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

# Each stage's wall time, printed at the end (and on a failure, up to it).
stage_names=()
stage_seconds=()
stage_started=$SECONDS
stage() {
  stage_names+=("$1")
  stage_started=$SECONDS
  echo "=== $1"
}
stage_done() { stage_seconds+=($(( SECONDS - stage_started ))); }
print_stage_times() {
  local i
  # A stage that failed ends here, unfinished.
  [ ${#stage_seconds[@]} -lt ${#stage_names[@]} ] && stage_done
  echo "=== time per stage"
  for i in "${!stage_seconds[@]}"; do
    printf '%6d s  %s\n' "${stage_seconds[$i]}" "${stage_names[$i]}"
  done
  printf '%6d s  in all\n' "$SECONDS"
}
trap print_stage_times EXIT

jobs=$(nproc)
# Each fuzz program holds some hundred megabytes under the sanitizers.
fuzz_at_once=$(( jobs < 8 ? jobs : 8 ))
if ! $fuzz_only; then
  for preset in default asan; do
    stage "${preset}: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    stage_done
    stage "${preset}: tests"
    ctest --preset "$preset" -j "$jobs"
    stage_done
  done
fi

stage "fuzz: configure and build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
stage_done
stage "fuzz: every program ${fuzz_seconds} s from its corpus"
./cmake/fuzz/run_fuzz_targets.sh build-fuzz "$fuzz_seconds" "$fuzz_at_once"
stage_done
