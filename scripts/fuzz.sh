#!/usr/bin/env bash
# Builds every fuzz driver with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs them for the given number of seconds, starting from their seed corpora.
#
#   scripts/fuzz.sh [SECONDS [DRIVER...]]      default: 60 seconds for every driver in fuzz/
#
# The drivers run side by side, as many at once as there are processors (FUZZ_JOBS sets another
# number), so the whole run takes about SECONDS times the number of drivers divided by that.
# FUZZ_FORK=N runs each driver as N processes sharing one corpus (libFuzzer's fork mode), for a
# driver whose inputs are slow: its executions are those of all N together.
#
# Seeds stay as committed in fuzz/corpus/<driver>/; the growing corpus is build-fuzz/corpus/<driver>/,
# so a later run goes on from where the last one stopped. Crashes, sanitizer reports, leaks and
# inputs slower than 60 s (a hang; a busy shared machine can stall any input for many seconds)
# land in build-fuzz/findings/<driver>/ and make the script fail; replay one
# with its full report by running the driver on that file. Once mended, copy the input into
# fuzz/corpus/<driver>/: the test suite replays every file there (the <driver>_corpus tests).
set -euo pipefail
{ # read to the end before anything runs, so that editing the script cannot upset a long run
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
out="$root/build-fuzz"

"$root/scripts/setup.sh"
CXX=clang++ cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFAREBOARD_FUZZ=ON -DFAREBOARD_TESTS=OFF -DFAREBOARD_BENCH=OFF >/dev/null
cmake --build "$out" --target fuzzers --parallel

if [ "$#" -gt 0 ]; then
  drivers=("$@")
else
  drivers=()
  for src in "$root"/fuzz/*_fuzz.cpp; do
    drivers+=("$(basename "$src" .cpp)")
  done
fi

# Allocation stacks of two frames: Qt is built without frame pointers, so deeper stacks through it
# are read from stale registers, every one different, and the sanitizer keeps each for the whole run
# (the fuzzer slows down and its memory grows until it stops). A finding replayed on its own gets
# the full stacks.
export ASAN_OPTIONS="malloc_context_size=2:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_driver() {
  local d=$1 bin="$out/fuzz/$1" corpus="$out/corpus/$1" findings="$out/findings/$1"
  mkdir -p "$corpus" "$findings"
  if [ -d "$root/fuzz/corpus/$d" ]; then
    cp -n "$root/fuzz/corpus/$d"/* "$corpus"/ 2>/dev/null || true
  fi
  local rc=0 fork=()
  if [ "${FUZZ_FORK:-1}" -gt 1 ]; then fork=(-fork="$FUZZ_FORK"); fi
  "$bin" "$corpus" "${fork[@]}" -max_total_time="$seconds" -timeout=60 -report_slow_units=60 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" >"$out/$d.log" 2>&1 || rc=$?
  echo "$rc" >"$out/$d.rc"
}

for d in "${drivers[@]}"; do
  [ -x "$out/fuzz/$d" ] || { echo "no fuzz driver $d" >&2; exit 2; }
done
jobs_max=${FUZZ_JOBS:-$(nproc)}
echo "fuzzing ${drivers[*]} for $seconds s each, $jobs_max at a time"
for d in "${drivers[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do
    wait -n || true
  done
  run_driver "$d" &
done
wait

failed=0
echo
for d in "${drivers[@]}"; do
  log="$out/$d.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
  cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
  if [ -z "$execs" ]; then # fork mode reports a running total of all its processes instead
    execs=$(sed -n 's/^#\([0-9]*\): cov: .*/\1/p' "$log" | tail -1)
    rate=$((${execs:-0} / seconds))
    rss="?"
  fi
  found=$(find "$out/findings/$d" -type f | wc -l)
  printf '%-18s execs %-10s exec/s %-7s %-22s peak rss %5s MB  findings %s\n' \
    "$d" "${execs:-?}" "${rate:-?}" "${cov:-cov: ?}" "${rss:-?}" "$found"
  if [ "$(cat "$out/$d.rc")" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    grep -E 'ERROR|SUMMARY|runtime error' "$log" | head -5 | sed "s/^/  $d: /" >&2 || true
  fi
done
exit "$failed"
}
