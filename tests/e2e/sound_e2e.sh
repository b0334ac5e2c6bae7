#!/usr/bin/env bash
# End-to-end run of the real program with SDL's disk audio driver: a copy of the program with the
# demo's first-start settings beside it, route 12 keyed and set, one step; the audio written to the
# file must not be silent.
# Usage: sound_e2e.sh PROGRAM IN4TOOL DEMO_FOLDER OUT_FOLDER
set -euo pipefail
program=$1
in4tool=$2
demo=$3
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
# The stepping chime.
step_at=$(audio_now "$out/audio.raw")
step_forward
wait_for "$out/stop2.png" 30 second_stop || fail=1
sleep 2.5
kill $pid
wait $pid 2>/dev/null || true
trap - EXIT

# The mixer's output: 32-bit float, stereo, 48 kHz.
stats=$(sox -t f32 -r 48000 -c 2 "$out/audio.raw" -n stat 2>&1)
echo "written: $(awk '/Length \(seconds\)/ { print $3 }' <<<"$stats")s, the step at ${step_at}s"
check "the written audio is not silent" "$(awk '/Maximum amplitude/ { print $3 }' <<<"$stats")" ">" 0.2
# Key clicks and the route chime before the lamp test ends, the stepping chime after the step.
check "the stepping chime after the step" \
  "$(sox -t f32 -r 48000 -c 2 "$out/audio.raw" -n trim "$step_at" stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')" ">" 0.2
exit $fail
