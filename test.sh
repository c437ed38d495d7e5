#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the normal
# build and its tests, the sanitizer build and its tests, then every fuzz
# program for 20 s from its seed corpus. Exits non-zero on any failure.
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
stage_times=$(mktemp)
background_pid=""
finish() {
  local status=$?
  # A stage left running beside a failed one ends with the run.
  if [ -n "$background_pid" ]; then
    kill -- -"$background_pid" 2>/dev/null || true
    rm -f "$background_log"
  fi
  echo "=== time per stage"
  cat "$stage_times"
  printf '%6d s  in all\n' "$SECONDS"
  rm -f "$stage_times"
  exit "$status"
}
trap finish EXIT

# stage <name> <command...>: runs one stage and keeps its wall time.
stage() {
  local name=$1 started status=0
  shift
  started=$(date +%s)
  echo "=== $name"
  "$@" || status=$?
  printf '%6d s  %s%s\n' $(( $(date +%s) - started )) "$name" \
    "$([ "$status" -eq 0 ] || echo ", failed")" >>"$stage_times"
  return "$status"
}

# A build leaves cores idle in its last links and the tests in their longest
# programs, so a build's tests run beside the next build. beside <name>
# <command...> starts such a stage in a process group of its own, its output
# held back until joined shows it.
set -m
beside() {
  local name=$1
  shift
  background_name=$name
  background_log=$(mktemp)
  echo "=== $name: runs beside the next stage, its output follows when it ends"
  stage "$name" "$@" >"$background_log" 2>&1 &
  background_pid=$!
}
joined() {
  local status=0
  wait "$background_pid" || status=$?
  background_pid=""
  cat "$background_log"
  rm -f "$background_log"
  if [ "$status" -ne 0 ]; then
    echo "=== $background_name failed" >&2
    return "$status"
  fi
}

# (Called as a stage's command, where set -e does not stop it: hence &&.)
build_preset() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$jobs"
}

jobs=$(nproc)
# Each fuzz program holds some hundred megabytes under the sanitizers.
fuzz_at_once=$(( jobs < 8 ? jobs : 8 ))
if ! $fuzz_only; then
  stage "default: configure and build" build_preset default
  beside "default: tests" ctest --preset default -j "$jobs"
  stage "asan: configure and build" build_preset asan
  joined
  beside "asan: tests" ctest --preset asan -j "$jobs"
fi

stage "fuzz: configure and build" build_preset fuzz
$fuzz_only || joined
stage "fuzz: every program ${fuzz_seconds} s from its corpus" \
  ./cmake/fuzz/run_fuzz_targets.sh build-fuzz "$fuzz_seconds" "$fuzz_at_once"
