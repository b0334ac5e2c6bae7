#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then builds the same tests with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs them all again there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure --parallel "$(nproc)")

# Any sanitizer report fails its test: memory errors and leaks end the process, and so does
# undefined behaviour (the build makes it fatal). The end-to-end runs judge the audio by the real
# time it was written in, which the sanitized program on a loaded machine can fall behind: a test
# gets a second try there (a sanitizer report fails both).
# -O1 with line tables only: what the sanitizers' reports need, and a third less compile time than
# the main build's flags (the second build is most of CI's time on two cores).
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DFAREBOARD_SANITIZE=ON -DFAREBOARD_BENCH=OFF >/dev/null
cmake --build "$root/build-asan" --parallel
cd "$root/build-asan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure --parallel "$(nproc)" --repeat until-pass:2
