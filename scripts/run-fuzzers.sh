#!/usr/bin/env bash
# Runs every libFuzzer program of a fuzz build for a bounded time over its seed corpus.
# usage: run-fuzzers.sh BUILD_DIR SECONDS_EACH
# New inputs go to a scratch corpus, so the seeds in tests/fuzz/corpus stay as committed; a crash
# leaves its input in BUILD_DIR/fuzz-artifacts and fails the run.
set -euo pipefail
build=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
status=0
for fuzzer in "$build"/fuzz/*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  scratch=$(mktemp -d)
  echo "fuzzing $name for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$name-" "$scratch" "$root/tests/fuzz/corpus/$name" \
      > "$build/fuzz-$name.log" 2>&1; then
    echo "FAILED: $name (see $build/fuzz-$name.log)"
    tail -n 40 "$build/fuzz-$name.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$build/fuzz-$name.log" || true
  fi
  rm -rf "$scratch"
done
exit $status
