#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the simulator needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # user interface
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # the stop-name strip drawn by the X server over the toolkit's own connection
  libxcb1-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # faces for the digit cells, the dot-matrix strip and the labels
  fonts-dseg fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core fontconfig
  # the font list read alongside the start-up
  libfontconfig-dev
  # end-to-end runs of the real window
  xvfb xauth xdotool imagemagick
  # a window manager, so that those runs see the window frames a desktop gives
  openbox x11-utils
  # checking the package's menu entry and AppStream metadata
  desktop-file-utils appstream
  # Qt's own Japanese texts for the standard dialogs
  qt6-translations-l10n
  # sound: one output device, WAV through SDL, MIDI through FluidSynth and a GM SoundFont
  libsdl2-dev libfluidsynth-dev timgm6mb-soundfont sox
  # the announcement voice (the HTS voice itself comes from scripts/fetch-voice.sh)
  open-jtalk open-jtalk-mecab-naist-jdic
  # ticket plug-ins: barcodes and the TOML plug-in file
  libzxing-dev libtomlplusplus-dev
  # the fuzz drivers: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # open-data route feeds come as zip files
  libzip-dev
  # recording a run as a video with its sound
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  # Chinese and Korean stop names on the colour display face
  fonts-noto-cjk
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The HTS voice of the announcement tape, fetched into .deps/ without touching the apt sources.
"$(dirname "$0")/fetch-voice.sh"
