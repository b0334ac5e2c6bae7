#!/usr/bin/env bash
# End-to-end run of the real program in an X server: key route 12 on the panel, set it, step once,
# and check on screenshots that the board lit its cells and shows the stop name.
# Usage: board_e2e.sh PROGRAM DEMO_FOLDER OUT_FOLDER
# The click positions follow the panel's layout (keypad in front at the first start).
set -euo pipefail
program=$1
demo=$2
out=$3
mkdir -p "$out"
rm -f "$out"/*.png

if [ -z "${E2E_INSIDE_X:-}" ]; then
  E2E_INSIDE_X=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

# A private copy of the program starts with no settings file beside it, whatever the build's own
# 604.in4 (written by scripts/run.sh at a first start) holds.
rm -rf "$out/bin"
mkdir -p "$out/bin"
cp "$program" "$out/bin/604"

cd "$demo"
# The board at its own size whatever the user chose: a configuration folder of the run's own.
export XDG_CONFIG_HOME="$out/config"
SDL_AUDIODRIVER=dummy "$out/bin/604" >"$out/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

panel=$(timeout 20 xdotool search --sync --name '集中操作盤' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$panel")"
px=$X
py=$Y

click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }
# Keypad panel at (4, 4) in the panel; keys 28 x 27 from (4, 34); "リセット" at (90, 34), 38 x 108.
key() {
  local col=$1 row=$2
  click $((px + 4 + 4 + col * 28 + 14)) $((py + 4 + 34 + row * 27 + 13))
}
key 0 2   # 1
key 1 2   # 2
click $((px + 4 + 90 + 19)) $((py + 4 + 34 + 54))
sleep 4.5 # the lamp test holds the board for three seconds
import -window root "$out/route12.png"
# "データ送り" at (235, 4), 92 x 40.
click $((px + 235 + 46)) $((py + 4 + 20))
sleep 1
import -window root "$out/stop2.png"

# Share of pixels in a rectangle close to a colour.
share() {
  convert "$1" -crop "$2" +repage -fuzz 12% -fill white -opaque "$3" -fill black +opaque white \
    -format '%[fx:mean]' info:
}
lit='rgb(248,210,114)'
name='rgb(255,192,128)'
fail=0
check() {
  local what=$1 value=$2
  if awk -v v="$value" 'BEGIN { exit !(v > 0.01) }'; then
    echo "ok: $what ($value)"
  else
    echo "FAIL: $what ($value)"
    fail=1
  fi
}
check "cell 1 lit at the first stop" "$(share "$out/route12.png" 52x20+109+36 "$lit")"
check "stop name drawn in the strip" "$(share "$out/route12.png" 35x192+34+18 "$name")"
check "cell 2 lit at the second stop" "$(share "$out/stop2.png" 52x20+168+36 "$lit")"
blank=$(share "$out/route12.png" 52x20+168+36 "$lit")
if awk -v v="$blank" 'BEGIN { exit !(v < 0.01) }'; then
  echo "ok: cell 2 blank at the first stop"
else
  echo "FAIL: cell 2 blank at the first stop ($blank)"
  fail=1
fi
exit $fail
