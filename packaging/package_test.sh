#!/usr/bin/env bash
# Makes the Debian package from the build, unpacks it into a temporary root and checks what an
# installed copy needs: the files in their places, the menu entry and the AppStream metadata valid,
# the dependencies listed, a tool that runs, and the installed program bringing up both windows on
# its own demo data in a virtual X server.
# Usage: package_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2

# The program is to open its windows in that X server: a platform chosen by the caller's environment
# (offscreen, for the widget tests) would open them nowhere.
unset QT_QPA_PLATFORM
if [ -z "${PACKAGE_TEST_INSIDE_X:-}" ]; then
  PACKAGE_TEST_INSIDE_X=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

rm -rf "$work"
mkdir -p "$work"
fail=0
ok() { echo "ok: $*"; }
bad() { echo "FAIL: $*"; fail=1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
debs=("$work"/out/604_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "FAIL: no 604_*.deb"; exit 1; }
ok "package $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
# The sound libraries are among them: the program loads them while it runs, out of dpkg-shlibdeps'
# sight.
for p in libqt6widgets6 fonts-dseg fonts-ipafont-gothic timgm6mb-soundfont open-jtalk open-jtalk-mecab-naist-jdic \
  qt6-qpa-plugins qt6-translations-l10n libsdl2-2.0-0 libfluidsynth3; do
  if [[ ", $depends," == *", $p"[\ ,]* ]]; then ok "depends on $p"; else bad "no dependency on $p"; fi
done
# Every library the program and the tools link comes with a dependency of its own.
for lib in ZXing tomlplusplus; do
  if ldd "$build/604" | grep -q "lib$lib"; then
    if [[ "$depends" == *"lib${lib,,}"* ]]; then ok "depends on the package of lib$lib"; else bad "lib$lib not in Depends"; fi
  fi
done
# Those two with the oldest version the program works with.
for p in libsdl2-2.0-0 libfluidsynth3; do
  if [[ ", $depends," == *", $p (>= "[0-9]* ]]; then ok "$p with a minimum version"; else bad "$p without a version"; fi
done
# SDL and FluidSynth stay out of the start: they are loaded on the audio thread.
if ldd "$build/604" | grep -qE "libSDL2|libfluidsynth"; then bad "the program links the sound libraries"; else ok "no sound library linked"; fi

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/604 usr/bin/604-demo usr/bin/hy3tool usr/share/applications/604.desktop usr/share/icons/hicolor/scalable/apps/604.svg \
  usr/share/metainfo/604.metainfo.xml usr/share/604/demo/12.hy3 usr/share/604/demo/12.csv usr/share/doc/604/README.md; do
  if [ -e "$root/$f" ]; then ok "/$f"; else bad "/$f missing"; fi
done
# The demo is there whole, as in the source tree.
missing=$(cd "$(dirname "$0")/../data/demo" && find . -type f | while read -r f; do
  [ -e "$root/usr/share/604/demo/$f" ] || echo "$f"
done)
if [ -z "$missing" ]; then ok "the whole demo folder"; else bad "demo files missing: $missing"; fi
for tool in "$build"/tools/*/*tool; do
  [ -x "$tool" ] || continue
  if [ -x "$root/usr/bin/$(basename "$tool")" ]; then ok "tool $(basename "$tool")"; else bad "tool $(basename "$tool") not packaged"; fi
done

if command -v desktop-file-validate >/dev/null; then
  if desktop-file-validate "$root/usr/share/applications/604.desktop"; then ok "menu entry valid"; else bad "menu entry"; fi
fi
grep -q '^Name\[ja\]=' "$root/usr/share/applications/604.desktop" && ok "Japanese name" || bad "no Japanese name"
if command -v appstreamcli >/dev/null; then
  # The id is the program's name, not a reverse domain name: no domain is ours to use.
  if appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
    "$root/usr/share/metainfo/604.metainfo.xml" >"$work/appstream.log" 2>&1; then
    ok "AppStream metadata valid"
  else
    cat "$work/appstream.log"
    bad "AppStream metadata"
  fi
fi

# A tool of the package works on the package's demo data.
if "$root/usr/bin/hy3tool" dump "$root/usr/share/604/demo/12.hy3" "$work/12.csv" >/dev/null 2>&1 &&
  grep -q '中央駅前バスターミナル' "$work/12.csv"; then
  ok "hy3tool dumps the demo route"
else
  bad "hy3tool on the demo route"
fi

# The installed program, started as the menu entry starts it (the launcher, which gives a fresh user
# the demo's settings), in the demo folder.
home="$work/home"
mkdir -p "$home"
rm -f "$root/usr/bin/604.in4"
cd /
HOME="$home" XDG_CONFIG_HOME="$home/.config" SDL_AUDIODRIVER=dummy "$root/usr/bin/604-demo" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
if timeout 20 xdotool search --sync --onlyvisible --name '集中操作盤' >/dev/null; then
  ok "the control panel came up"
else
  bad "no control panel"
fi
if timeout 20 xdotool search --sync --onlyvisible --name 'トルミナケーション - 型番:604' >/dev/null; then
  ok "the board came up"
else
  bad "no board"
fi
if ! kill -0 "$pid" 2>/dev/null; then
  bad "the program ended"
  cat "$work/program.log"
fi
# The launcher wrote the first-start settings where the program reads them: beside it when this
# root can be written, else in the fresh user's configuration folder; they name installed sounds.
settings="$home/.config/604/604.in4"
if [ -w "$root/usr/bin" ]; then settings="$root/usr/bin/604.in4"; fi
if "$root/usr/bin/in4tool" dump "$settings" 2>/dev/null | grep -q "$root/usr/share/604/demo/sounds/"; then
  ok "the first start has the demo settings with the installed sounds"
else
  bad "no demo settings at $settings"
fi
if [ "$(readlink -f "/proc/$pid/cwd")" = "$(readlink -f "$root/usr/share/604/demo")" ]; then
  ok "the board runs in the demo folder"
else
  bad "the board runs in $(readlink -f "/proc/$pid/cwd")"
fi
# A second start keeps what the user has.
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "kept" >"$settings"
HOME="$home" XDG_CONFIG_HOME="$home/.config" SDL_AUDIODRIVER=dummy timeout 3 "$root/usr/bin/604-demo" >/dev/null 2>&1 || true
if [ "$(cat "$settings")" = "kept" ]; then ok "a user's own settings are kept"; else bad "the launcher replaced the user's settings"; fi

# The usual case of an installed copy: a program folder the user cannot write. Only root can show
# it here (as another user); the program is a stand-in that notes where it was started.
if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
  ro=$(mktemp -d /tmp/604-package-XXXXXX)
  mkdir -p "$ro/usr/bin" "$ro/usr/share/604" "$ro/home"
  cp "$root/usr/bin/604-demo" "$root/usr/bin/in4tool" "$ro/usr/bin/"
  printf '#!/bin/sh
pwd >"$HOME/started-in"
' >"$ro/usr/bin/604"
  cp -r "$root/usr/share/604/demo" "$ro/usr/share/604/"
  chmod -R a+rX "$ro"
  chmod 755 "$ro/usr/bin/604" "$ro" && chmod a-w "$ro/usr/bin"
  chown nobody "$ro/home"
  runuser -u nobody -- env HOME="$ro/home" XDG_CONFIG_HOME= QT_QPA_PLATFORM=offscreen "$ro/usr/bin/604-demo" || true
  if "$root/usr/bin/in4tool" dump "$ro/home/.config/604/604.in4" 2>/dev/null | grep -q "$ro/usr/share/604/demo/sounds/" &&
    [ "$(cat "$ro/home/started-in" 2>/dev/null)" = "$ro/usr/share/604/demo" ]; then
    ok "a read-only installation: the demo settings in ~/.config/604, started in the demo folder"
  else
    bad "a read-only installation: no demo settings in $ro/home/.config/604"
  fi
  chmod -R u+w "$ro" && rm -rf "$ro"
fi
exit $fail
