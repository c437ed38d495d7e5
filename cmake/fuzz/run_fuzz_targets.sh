#!/usr/bin/env bash
# Runs every fuzz program of a fuzz build for the given seconds, side by side.
# Each starts from a copy of its seed corpus (what it finds stays in the build
# tree); an input that crashes a program is left in crashes/<program>/ beside
# the seed corpus folder, and the run fails.
#   run_fuzz_targets.sh <build folder> <seconds> <programs at once>
set -euo pipefail
build=$(realpath "$1")
seconds=$2
at_once=$3

run_one() {
  local entry=$1 seconds=$2 build=$3
  local program corpus name crashes work log tmp
  program=$(sed -n 1p "$entry")
  corpus=$(sed -n 2p "$entry")
  name=$(basename "$program")
  crashes="$(dirname "$corpus")/../crashes/$name"
  work="$build/fuzz/corpus/$name"
  log="$build/fuzz/logs/$name.log"
  tmp="$build/fuzz/tmp/$name"
  rm -rf "$tmp"
  mkdir -p "$work" "$crashes" "$(dirname "$log")" "$tmp"
  cp -a "$corpus"/. "$work"/
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     TMPDIR="$tmp" \
     "$program" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -close_fd_mask=1 \
       -artifact_prefix="$(realpath "$crashes")/" "$work" >"$log" 2>&1; then
    echo "fuzz ok:     $name ($(grep -o "Done [0-9]* runs" "$log" || echo "no runs"))"
    rmdir "$crashes" "$(dirname "$crashes")" 2>/dev/null || true
  else
    echo "fuzz FAILED: $name, input left in $(realpath "$crashes"); the end of $log:"
    grep -v "^INFO:\|^#[0-9]" "$log" | tail -n 30
    return 1
  fi
}
export -f run_one

shopt -s nullglob
entries=("$build"/fuzz/targets/*)
if [ ${#entries[@]} -eq 0 ]; then
  echo "no fuzz programs in $build" >&2
  exit 1
fi
printf '%s\n' "${entries[@]}" | xargs -P "$at_once" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$build"
