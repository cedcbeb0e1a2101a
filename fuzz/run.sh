#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build over its seed corpus.
#   fuzz/run.sh BUILD_DIR RUNS                 a fixed number of runs each (./check)
#   fuzz/run.sh BUILD_DIR 0 -max_total_time=3600   longer runs: extra flags go to libFuzzer
# New inputs go to a scratch folder, never into the checked-in corpus; a
# finding leaves its input as crash-* in the current folder.
set -euo pipefail
build=${1:?build folder}
runs=${2:?number of runs (0 for no limit)}
shift 2
here="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
status=0
for corpus in "$here"/corpus/*/; do
  name=$(basename "$corpus")
  bin="$build/fuzz/fuzz_$name"
  mkdir -p "$scratch/$name"
  limit=()
  [ "$runs" -gt 0 ] && limit=(-runs="$runs")
  echo "fuzz_$name: ${limit[*]:-} $*"
  if ! "$bin" "${limit[@]}" -seed=1 -print_final_stats=1 "$@" "$scratch/$name" "$corpus" \
      >"$scratch/$name.log" 2>&1; then
    tail -n 60 "$scratch/$name.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$scratch/$name.log" | sed "s/^/  /" || true
  fi
done
exit $status
