#!/usr/bin/env bash
# Prints the speed figures of the program next to their anchors, one row each with its goal and
# verdict, as one table:
#   start-up against a bare two-window Qt program (offscreen, processes, medians of interleaved
#   runs): the normal start with the demo's settings file, the first start without one, and the
#   normal start with the sound output made as the program makes it and ended once its device is
#   open; with valgrind, the normal start's instructions (callgrind, every thread) against the bare
#   program's, which repeat where wall times on a shared machine do not
#   the fare-file load of a 301-record file against a plain read of the same bytes: reloading into
#   the one table of a session, and a session's first route set in a cold process (each side as the
#   process's first read, the other order below)
#   CPU of the program (every thread, its audio output included) and its X server while a
#   20-character name scrolls at 64 steps a second, against the cheapest bare scrolling anchor (a
#   bare Qt window whose strip is one server-side copy a step), at x1, x2 and full screen, and the
#   step period (p5-p95); below, the bare anchor that paints with Qt, and the floor of a bare Qt
#   window that only wakes on the same grid and paints nothing
#   the CPU that recording the board as a video adds to the board itself (a name scrolling, the
#   sound output running), at x1 and x2, and whether the encoder kept up (pictures dropped)
#   gtfstool listing and making a route of a generated feed of a million stop times, with peak memory
#   a step on the colour LCD face at x1 and x4, its redraw included (offscreen, medians of five runs)
#   "送り" to the first audible speech out of the mixer (a 10 ms block above -40 dBFS), for a line
#   not heard before, one made ahead and one said before (cache hits), and after a waited-for lead-in
# Rows of further figures are added with `row` (see below).
# Usage: bench/run.sh [BUILD_DIR] [SCROLL_SECONDS]   (builds the benchmarks first; 30 s by default)
# SCROLL_PAIRS (6 by default) sets how many interleaved board / anchor pairs each scrolling row takes:
# on a shared machine one run of either moves by up to a tenth against the next, more than the gap
# the row is to tell apart. The row's ratio is the median of the pairs' own ratios, so that one pair
# disturbed by the machine's other work does not decide it; the means of each side stand beside it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-30}
pairs=${SCROLL_PAIRS:-6}
cmake --build "$build" --target fare_bench startup_bench scroll_cpu record_cpu feed_bench speech_bench lcd_face_bench >/dev/null
work=$(mktemp -d)
xpid=
cleanup() {
  if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
# A configuration folder of its own: a board size left in the user's would change every figure.
export XDG_CONFIG_HOME="$work/config"
# The audio output's own driver when there is no sound card: silent, paced like a device.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

counter() { # counter NAME < benchmark console line
  sed -n "s/.*[ ]$1=\([0-9.]*\)\([kM]\{0,1\}\).*/\1 \2/p" | head -n 1 |
    awk '{ v = $1; if ($2 == "k") v *= 1e3; if ($2 == "M") v *= 1e6; print v }'
}
calc() { awk "BEGIN { printf \"%.2f\", $1 }"; }
# verdict "CONDITION": met when the awk condition holds
verdict() { awk "BEGIN { print (($1) ? \"met\" : \"NOT MET\") }"; }

rows=()
# row FIGURE PROGRAM ANCHOR RATIO GOAL VERDICT
row() { rows+=("$(printf '%-62s %16s %16s %8s  %-28s %s' "$@")"); }

QT_QPA_PLATFORM=offscreen "$build/bench/startup_bench" --benchmark_repetitions=1 >"$work/startup.txt" 2>/dev/null
# Five runs of interleaved load and reads; the medians over the runs of each run's medians.
QT_QPA_PLATFORM=offscreen "$build/bench/fare_bench" --benchmark_filter='BM_LoadRouteFile301$' \
  --benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  >"$work/load.txt" 2>/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/fare_bench" --benchmark_filter='BM_LoadRouteFile301FirstOfSession' \
  >"$work/first-load.txt" 2>/dev/null
"$build/bench/feed_bench" >"$work/feed.txt" 2>/dev/null

frame_ms=16.7
start_row() { # start_row BENCHMARK FIGURE [shown]: with "shown", the figure has no goal of its own
  local line prog bare
  line=$(grep "$1/" "$work/startup.txt")
  prog=$(counter program_us <<<"$line"); bare=$(counter bare_qt_us <<<"$line")
  if [ "${3:-}" = shown ]; then
    row "$2" "$(calc "$prog / 1000") ms" "$(calc "$bare / 1000") ms" "$(calc "$prog / $bare")x" "(shown)" ""
  else
    row "$2" "$(calc "$prog / 1000") ms" "$(calc "$bare / 1000") ms" "$(calc "$prog / $bare")x" \
      "<= bare + $frame_ms ms" "$(verdict "$prog - $bare <= $frame_ms * 1000")"
  fi
}
start_row BM_NormalStartAgainstBareQt "normal start (demo settings) -> both windows painted"
start_row BM_FirstStartAgainstBareQt "first start (no settings file) -> both windows painted"
# The sound output starts once both windows are painted, beside the running program: the row shows
# how long after the start its device is open, which the start's goal (the windows) leaves out.
start_row BM_NormalStartWithSoundAgainstBareQt "  normal start with the sound output's start, device open" shown

demo_settings="$build/bench/demo-settings/604.in4"
if command -v valgrind >/dev/null && [ -f "$demo_settings" ]; then
  instructions() { # instructions COMMAND... : instructions of every thread, from callgrind
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 |
      sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
  }
  i_prog=$(instructions "$build/bench/startup_board" "$demo_settings")
  i_bare=$(instructions "$build/bench/bare_two_windows")
  row "  the normal start's instructions (callgrind)" "$(calc "$i_prog / 1e6") M" "$(calc "$i_bare / 1e6") M" \
    "$(calc "$i_prog / $i_bare")x" "<= 1.5x bare Qt" "$(verdict "$i_prog <= 1.5 * $i_bare")"
fi

line=$(grep BM_LoadRouteFile301_median "$work/load.txt")
l_prog=$(counter load_us <<<"$line"); l_raw=$(counter raw_read_us <<<"$line")
row "LoadRouteFile, 301 records, into the session's table" "$l_prog us" "$l_raw us" "$(calc "$l_prog / $l_raw")x" \
  "<= 2x raw read" "$(verdict "$l_prog <= 2 * $l_raw")"
line=$(grep 'BM_LoadRouteFile301FirstOfSession' "$work/first-load.txt")
f_prog=$(counter load_us <<<"$line"); f_raw=$(counter raw_read_us <<<"$line")
row "  a session's first route set (cold process, fresh table)" "$f_prog us" "$f_raw us" "$(calc "$f_prog / $f_raw")x" \
  "<= 2x raw read" "$(verdict "$f_prog <= 2 * $f_raw")"
f_prog2=$(counter load_second_us <<<"$line"); f_raw2=$(counter raw_read_second_us <<<"$line")
row "    each after the other had read first (its heap grown)" "$f_prog2 us" "$f_raw2 us" "$(calc "$f_prog2 / $f_raw2")x" "" ""

# Scrolling needs a real X server, of our own so that its CPU is the program's alone; its screen
# is large enough for full screen to enlarge the board twice.
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
sleep 1
scroll() { DISPLAY=$display XSERVER_PID=$xpid "$build/bench/scroll_cpu" "$1" "$seconds" "$2" 2>/dev/null | tail -n 1; }
field() { sed -n "s/.* $1=\([-0-9.]*\).*/\1/p"; }
# mean FIELD LINE... : the mean of one figure over several runs
mean() {
  local name=$1 line sum=0
  shift
  for line in "$@"; do sum=$(awk -v s="$sum" -v v="$(field "$name" <<<"$line")" 'BEGIN { print s + v }'); done
  awk -v s="$sum" -v n=$# 'BEGIN { printf "%.3f", s / n }'
}
for size in 1 2 full; do
  # Interleaved: the program, then its anchor, $pairs times; each side's figures are their means.
  boards=(); copies=(); ratios=()
  for _ in $(seq "$pairs"); do
    b=$(scroll board $size); c=$(scroll copy $size)
    boards+=("$b"); copies+=("$c")
    ratios+=("$(awk -v bp="$(field cpu_pct <<<"$b")" -v bx="$(field x_pct <<<"$b")" \
      -v cp="$(field cpu_pct <<<"$c")" -v cx="$(field x_pct <<<"$c")" 'BEGIN { printf "%.3f", (bp + bx) / (cp + cx) }')")
  done
  cp=$(mean cpu_pct "${boards[@]}"); cx=$(mean x_pct "${boards[@]}")
  ap=$(mean cpu_pct "${copies[@]}"); ax=$(mean x_pct "${copies[@]}")
  sorted=$(printf '%s\n' "${ratios[@]}" | sort -n)
  median=$(awk '{ v[NR] = $1 } END { printf "%.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }' <<<"$sorted")
  spread=$(sed -n '1p;$p' <<<"$sorted" | paste -sd '-')
  label=$([ "$size" = full ] && echo "full screen" || echo "x$size")
  row "CPU while scrolling, $label, % of a core (program + X server)" "$cp+$cx" "$ap+$ax" \
    "${median}x" "<= 1.05x the copying anchor" "$(verdict "$median <= 1.05")"
  row "  the $pairs pairs' own ratios, lowest-highest; ratio of the means" "${spread}x" "" \
    "$(calc "($cp + $cx) / ($ap + $ax)")x" "" ""
  p5=$(mean p5_ms "${boards[@]}"); p95=$(mean p95_ms "${boards[@]}")
  row "  scroll step period, ms: p5-p95" "$p5-$p95" "" "" "p5-p95 in 14.84-16.41" \
    "$(verdict "$p5 >= 14.84 && $p95 <= 16.41")"
done
b1=$(scroll bare 1); t1=$(scroll tick 1)
row "  bare Qt painting its strip (x1)" "" "$(field cpu_pct <<<"$b1")+$(field x_pct <<<"$b1")" "" "" ""
row "  floor: bare Qt woken 64 times a second, painting nothing" "" \
  "$(field cpu_pct <<<"$t1")+$(field x_pct <<<"$t1")" "" "" ""

# Recording: the same board with and without recording itself, in turn, at x1 and x2.
rec() { DISPLAY=$display "$build/bench/record_cpu" "$1" "$2" "$seconds" 2>/dev/null | grep "x$2:" | tail -n 1; }
for z in 1 2; do
  rb1=$(rec board $z); rr1=$(rec record $z); rb2=$(rec board $z); rr2=$(rec record $z)
  on_top=$(awk -v a="$(mean cpu_pct "$rr1" "$rr2")" -v b="$(mean cpu_pct "$rb1" "$rb2")" 'BEGIN { printf "%.1f", a - b }')
  dropped=$(( $(field dropped <<<"$rr1") + $(field dropped <<<"$rr2") ))
  if [ "$z" = 2 ]; then goal="< 25% of a core on top at x2"; met=$(verdict "$on_top < 25"); else goal=""; met=""; fi
  row "recording at x$z: CPU on top of the board (dropped: $dropped)" "$(mean cpu_pct "$rr1" "$rr2") %" \
    "$(mean cpu_pct "$rb1" "$rb2") %" "+$on_top" "$goal" "$met"
done
for feed in "gtfstool list, 10,000 stops, 1,000,000 stop times:BM_ListBigFeed" \
  "gtfstool make of one route of that feed:BM_MakeRouteOfBigFeed"; do
  line=$(grep "${feed##*:}/" "$work/feed.txt")
  ms=$(awk '{print $2}' <<<"$line"); peak=$(counter peak_rss_MB <<<"$line")
  row "${feed%%:*}" "$ms ms" "" "" "< 3 s, < 200 MB (peak $peak MB)" "$(verdict "$ms < 3000 && $peak < 200")"
done

# A step on the colour LCD face at x1 and x4: the medians of five runs.
QT_QPA_PLATFORM=offscreen "$build/bench/lcd_face_bench" --benchmark_filter='BM_LcdStep/zoom:[14]$' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true >"$work/lcd.txt" 2>/dev/null
lcd_ms() { awk -v z="$1" '$1 == "BM_LcdStep/zoom:" z "_median" { print $2 / 1000 }' "$work/lcd.txt"; }
lcd1=$(lcd_ms 1); lcd4=$(lcd_ms 4)
row "LCD face: one step, redraw of what changed, x1" "$lcd1 ms" "" "" "< 2 ms" "$(verdict "$lcd1 < 2")"
row "  the same at x4" "$lcd4 ms" "" "" "< 8 ms" "$(verdict "$lcd4 < 8")"

# The voice: means of twelve presses each (real Open JTalk and voice; a missing voice skips them).
QT_QPA_PLATFORM=offscreen "$build/bench/speech_bench" --benchmark_filter='BM_TapeNextToAudibleSpeech' \
  >"$work/speech.txt" 2>/dev/null || true
speech_row() { # speech_row CASE LABEL GOAL_MS
  local ms
  ms=$(sed -n "s|^BM_TapeNextToAudibleSpeech/[a-z0-9_]*:$1/[^ ]* *\([0-9.]*\) ms.*|\1|p" "$work/speech.txt")
  if [ -z "$ms" ]; then
    row "$2" "skipped" "" "" "" ""
  elif [ -n "$3" ]; then
    row "$2" "$ms ms" "" "" "<= $3 ms" "$(verdict "$ms <= $3")"
  else
    row "$2" "$ms ms" "" "" "" ""
  fi
}
speech_row 0 "送り -> audible speech, line not heard before" 150
speech_row 1 "  line made ahead while the last one was said (cache hit)" 50
speech_row 2 "  line said before (cache hit)" 50
speech_row 3 "  made ahead, after the 2.4 s lead-in that is waited for" ""

printf '%-62s %16s %16s %8s  %-28s %s\n' "Figure" "program" "anchor" "ratio" "goal" "verdict"
printf '%s\n' "${rows[@]}"
