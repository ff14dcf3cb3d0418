#!/usr/bin/env bash
# Runs every fuzz target of a KOLORIX_FUZZ build for a bounded time, all at once, and
# reports the executions of each. A finding (crash, failed check, leak, timeout) fails the
# run and leaves the input beside the target's working corpus.
#
#   tests/fuzz/run.sh BUILD_DIR [SECONDS]
#
# New inputs are kept in BUILD_DIR/fuzz/<target>/corpus, so later runs start from them;
# the seeds in tests/fuzz/corpus are only read.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
seconds="${2:-30}"
targets=(hall_of_fame keyboard_text graphics replay_script)

seeds_of() {
  echo "$here/corpus/$1"
  [ "$1" = replay_script ] && echo "$here/../replay/scenarios"
  return 0
}

pids=()
for t in "${targets[@]}"; do
  work="$build/fuzz/$t"
  mkdir -p "$work/corpus"
  rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
  # shellcheck disable=SC2046
  "$build/${t}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$work/" \
    "$work/corpus" $(seeds_of "$t") >"$work/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  work="$build/fuzz/$t"
  status=0
  wait "${pids[$i]}" || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)"
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "fuzz $t: FINDING (exit $status); log $work/log" >&2
    ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null >&2 || true
    grep -m 20 -E "ERROR|check failed|SUMMARY|runtime error" "$work/log" >&2 || true
  else
    echo "fuzz $t: ${runs:-?} executions in ${seconds} s, no findings"
  fi
done
exit "$failed"
