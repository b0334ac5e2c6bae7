#!/usr/bin/env bash
# A long random run of the whole program through its real windows, offscreen, built with
# AddressSanitizer and UndefinedBehaviorSanitizer in its own folder (build-asan/). Prints the
# resident memory along the way and ends non-zero on any failed check, sanitizer report or crash.
#
#   scripts/soak.sh [operations, default 10000] [seed, default 20261220] [more soak_tests flags]
# e.g. --soak-one-session keeps one run of the program (every quit answered No), as a user has it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ops=${1:-10000}
seed=${2:-20261220}
shift $(($# < 2 ? $# : 2))
out="$root/build-asan"

if command -v clang++ >/dev/null; then cxx=clang++; else cxx=g++; fi
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DFAREBOARD_BENCH=OFF >/dev/null
cmake --build "$out" --target soak_tests --parallel

log="$out/soak-$seed-$ops.log"
export QT_QPA_PLATFORM=offscreen
# Leaks of the system's font and GL libraries at exit are theirs, not the program's.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
# A small quarantine, so that the resident memory shows what the program holds rather than what
# the sanitizer keeps back from reuse.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:quarantine_size_mb=32"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
echo "soak: $ops operations, seed $seed, $cxx with ASan+UBSan; log in $log"
start=$(date +%s)
status=0
"$out/tests/soak_tests" --soak-ops="$ops" --soak-seed="$seed" --soak-rss-every=1000 "$@" >"$log" 2>&1 || status=$?
end=$(date +%s)
grep -E '^soak:' "$log" || true
if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then
    echo "soak: sanitizer report:"
    grep -E -A30 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" | head -80
    status=${status/#0/1}
fi
grep -E -A4 'Failure$' "$log" || true
echo "soak: exit status $status after $((end - start)) s"
exit "$status"
