#!/usr/bin/env bash
# End-to-end run of the real program in an X server: key route 12 on the panel, set it, step once,
# and check on screenshots that the board lit its cells and shows the stop name.
# Usage: board_e2e.sh PROGRAM DEMO_FOLDER OUT_FOLDER
set -euo pipefail
program=$1
demo=$2
out=$3
mkdir -p "$out"
rm -f "$out"/*.png

if [ -z "${E2E_INSIDE_X:-}" ]; then
  E2E_INSIDE_X=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"

SDL_AUDIODRIVER=dummy start_board "$program" "$demo" "$out"

e2e_windows
set_route_12
# The lamp test holds the board for three seconds before the first stop shows.
wait_for "$out/route12.png" 30 first_stop || fail=1
# Within one round of the scrolling name (about 12 s at the first start's speed).
wait_for "$out/name.png" 30 name_shown || fail=1
step_forward
wait_for "$out/stop2.png" 30 second_stop || fail=1

check "cell 1 lit at the first stop" "$(share "$out/route12.png" "$(cell_rect 1)" "$lit_colour")" ">" 0.01
check "stop name drawn in the strip" "$(share "$out/name.png" "35x192+$((bx + 34))+$((by + 18))" "$name_colour")" ">" 0.01
check "cell 2 lit at the second stop" "$(share "$out/stop2.png" "$(cell_rect 2)" "$lit_colour")" ">" 0.01
check "cell 2 blank at the first stop" "$(share "$out/route12.png" "$(cell_rect 2)" "$lit_colour")" "<" 0.01
exit $fail
