#!/usr/bin/env bash
# The long fuzz run: builds the libFuzzer targets (native, ASan+UBSan) and runs each for
# ZONARO_FUZZ_RUNS executions (10 million by default), in parallel, one core each; prints a
# table of executions, time and new corpus entries. Exits non-zero when any target found a fault.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
runs="${ZONARO_FUZZ_RUNS:-10000000}"
cmake --preset native >/dev/null && cmake --build --preset native -j "${ZONARO_JOBS:-6}" --target fuzz_targets >/dev/null \
  || { echo "fuzz-long: build failed"; exit 1; }
out="$root/build/native/fuzz"
logs="$(mktemp -d)"
# target, its seeds, its longest input
targets=("list_line_fuzz corpus 256" "broadcast_fuzz broadcast_corpus 6000" "rc_file_fuzz rc_corpus 4096")
pids=()
for t in "${targets[@]}"; do
  read -r name seeds maxLen <<<"$t"
  mkdir -p "$out/$seeds"
  start=$(date +%s)
  ( "$out/$name" -runs="$runs" -max_len="$maxLen" -print_final_stats=1 -artifact_prefix="$out/$name-" \
      "$out/$seeds" "fuzz/$seeds" >"$logs/$name.log" 2>&1
    echo "$? $(( $(date +%s) - start ))" >"$logs/$name.rc" ) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done

status=0
printf '| %-16s | %12s | %8s | %10s | %s |\n' target executions seconds "corpus" result
printf '|%s|%s|%s|%s|%s|\n' ------------------ -------------- ---------- ------------ --------
for t in "${targets[@]}"; do
  read -r name seeds _ <<<"$t"
  read -r rc secs <"$logs/$name.rc"
  execs="$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$logs/$name.log" | awk '{print $2}')"
  corpus="$(ls "$out/$seeds" | wc -l)"
  result=ok
  if [ "$rc" -ne 0 ]; then result="FAULT (log: $logs/$name.log)"; status=1; fi
  printf '| %-16s | %12s | %8s | %10s | %s |\n' "$name" "${execs:-?}" "$secs" "$corpus" "$result"
done
[ "$status" -eq 0 ] && rm -rf "$logs"
exit $status
