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

# The settings file lives beside the program: a private copy keeps the build's own 604.in4 alone.
rm -rf "$out"
mkdir -p "$out/bin"
cp "$program" "$out/bin/604"
"$in4tool" make "$demo/settings.toml" "$out/bin/604.in4"

cd "$demo"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw" "$out/bin/604" >"$out/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

panel=$(timeout 20 xdotool search --sync --name '集中操作盤' | head -n 1)
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$panel")"
px=$X
py=$Y
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }
# Keypad panel at (4, 4) in the panel; keys 28 x 27 from (4, 34); "リセット" at (90, 34), 38 x 108.
key() { click $((px + 4 + 4 + $1 * 28 + 14)) $((py + 4 + 34 + $2 * 27 + 13)); }
key 0 2 # 1
key 1 2 # 2
click $((px + 4 + 90 + 19)) $((py + 4 + 34 + 54))
sleep 4 # the lamp test
# "データ送り" at (235, 4), 92 x 40: the stepping chime.
click $((px + 235 + 46)) $((py + 4 + 20))
sleep 2.5
kill $pid
wait $pid 2>/dev/null || true
trap - EXIT

# The mixer's output: 32-bit float, stereo, 48 kHz.
stats=$(sox -t f32 -r 48000 -c 2 "$out/audio.raw" -n stat 2>&1)
peak=$(awk '/Maximum amplitude/ { print $3 }' <<<"$stats")
length=$(awk '/Length \(seconds\)/ { print $3 }' <<<"$stats")
echo "written: ${length}s, peak $peak"
fail=0
if awk -v v="$peak" 'BEGIN { exit !(v > 0.2) }'; then
  echo "ok: the written audio is not silent"
else
  echo "FAIL: the written audio is silent (peak $peak)"
  fail=1
fi
# Key clicks and the route chime in the first seconds, the stepping chime after the lamp test.
late=$(sox -t f32 -r 48000 -c 2 "$out/audio.raw" -n trim 5 stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
if awk -v v="$late" 'BEGIN { exit !(v > 0.2) }'; then
  echo "ok: the stepping chime after the lamp test ($late)"
else
  echo "FAIL: nothing heard after the lamp test ($late)"
  fail=1
fi
exit $fail
