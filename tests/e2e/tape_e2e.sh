#!/usr/bin/env bash
# End-to-end run of the announcement tape: the real program with the demo's first-start settings and
# SDL's disk audio driver; route 12 keyed and set, "送り" pressed (lead-in chime, then the voice
# reads the greeting), and "■" pressed while it speaks. The written audio must hold the chime and
# speech after "送り", and silence soon after "■".
# Usage: tape_e2e.sh PROGRAM IN4TOOL DEMO_FOLDER OUT_FOLDER
set -euo pipefail
program=$1
in4tool=$2
demo=$(cd "$3" && pwd)
out=$4

if [ -z "${E2E_INSIDE_X:-}" ]; then
  E2E_INSIDE_X=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"

rm -rf "$out"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw" start_board "$program" "$demo" "$out" "$in4tool"

e2e_windows
set_route_12
wait_for "$out/route12.png" 30 first_stop || fail=1
# The tape group at (139, 84): "送り" at (44, 15), 38 x 46; "■" at (5, 62), 39 x 20.
next_at=$(audio_now "$out/audio.raw")
xdotool mousemove $((px + 139 + 44 + 19)) $((py + 84 + 15 + 23)) click 1
sleep 5
stop_at=$(audio_now "$out/audio.raw")
xdotool mousemove $((px + 139 + 5 + 19)) $((py + 84 + 62 + 10)) click 1
sleep 1.5
kill $pid
wait $pid 2>/dev/null || true
trap - EXIT

peak() { # START LENGTH: the peak of the written audio in that stretch
  sox -t f32 -r 48000 -c 2 "$out/audio.raw" -n trim "$1" "$2" stat 2>&1 | awk '/Maximum amplitude/ { print $3 }'
}
# The greeting's lead-in is sound 1; what sounds once it has ended is the voice.
chime=$(soxi -D "$demo/sounds/lead-in-1.wav")
echo "送り at ${next_at}s, ■ at ${stop_at}s, the chime lasts ${chime}s"
check "the lead-in chime right after 送り" "$(peak "$next_at" 1)" ">" 0.1
check "the voice after the chime" "$(peak "$(awk -v t="$next_at" -v c="$chime" 'BEGIN { print t + c + 0.5 }')" 1.2)" ">" 0.05
check "silence soon after ■" "$(peak "$(awk -v t="$stop_at" 'BEGIN { print t + 0.3 }')" 1)" "<" 0.01
if grep -q "unusable" "$out/program.log"; then
  echo "FAIL: $(grep unusable "$out/program.log")"
  fail=1
fi
exit $fail
