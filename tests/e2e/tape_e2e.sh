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

rm -rf "$out"
mkdir -p "$out/bin" "$out/config"
cp "$program" "$out/bin/604"
"$in4tool" make "$demo/settings.toml" "$out/bin/604.in4"

cd "$demo"
# The voice's own settings of this run, not the user's.
XDG_CONFIG_HOME="$out/config" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw" \
  "$out/bin/604" >"$out/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

panel=$(timeout 20 xdotool search --sync --name '集中操作盤' | head -n 1)
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$panel")"
px=$X
py=$Y
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }
# The disk driver writes in real time: 48 kHz stereo float, 384000 bytes a second.
now() { awk -v b="$(stat -c %s "$out/audio.raw")" 'BEGIN { printf "%.2f", b / 384000 }'; }
# Keypad panel at (4, 4); keys 28 x 27 from (4, 34); "リセット" at (90, 34), 38 x 108.
key() { click $((px + 4 + 4 + $1 * 28 + 14)) $((py + 4 + 34 + $2 * 27 + 13)); }
key 0 2 # 1
key 1 2 # 2
click $((px + 4 + 90 + 19)) $((py + 4 + 34 + 54))
sleep 4 # the lamp test
# The tape group at (139, 84): "送り" at (44, 15), 38 x 46; "■" at (5, 62), 39 x 20.
next_at=$(now)
xdotool mousemove $((px + 139 + 44 + 19)) $((py + 84 + 15 + 23)) click 1
sleep 5
stop_at=$(now)
xdotool mousemove $((px + 139 + 5 + 19)) $((py + 84 + 62 + 10)) click 1
sleep 1.5
kill $pid
wait $pid 2>/dev/null || true
trap - EXIT

peak() { # START LENGTH: the peak of the written audio in that stretch
  sox -t f32 -r 48000 -c 2 "$out/audio.raw" -n trim "$1" "$2" stat 2>&1 | awk '/Maximum amplitude/ { print $3 }'
}
fail=0
check() { # WHAT VALUE OP LIMIT
  if awk -v v="$2" -v l="$4" "BEGIN { exit !(v $3 l) }"; then
    echo "ok: $1 ($2)"
  else
    echo "FAIL: $1 ($2)"
    fail=1
  fi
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
