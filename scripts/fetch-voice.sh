#!/usr/bin/env bash
# Fetches the Japanese HTS voice that the announcement tape speaks with, and unpacks it into
# .deps/hts-voice/ of this checkout, where the program looks for it.
#
# The voice package lies in the archive's contrib component (it needs a non-free tool to build),
# which a default Debian machine does not enable. Rather than change the system's apt sources, this script gives apt a configuration of
# its own for one download: the archive address and release come from the machine's own sources,
# the package lists and cache stay under .deps/apt/, and apt checks the package against the
# archive's signed index as usual. Nothing outside this checkout is written.
#
# Safe to run again: it does nothing when the voice is already installed or unpacked.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
package=hts-voice-nitech-jp-atr503-m001
voice_rel=usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice
dest="$root/.deps/hts-voice"
work="$root/.deps/apt"

if [ -f "/$voice_rel" ] || [ -f "$dest/$voice_rel" ]; then
  exit 0
fi

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [ -z "$codename" ]; then
  echo "fetch-voice: /etc/os-release names no release; cannot fetch $package" >&2
  exit 1
fi

# Prints "URI<TAB>KEYRING" of the first source that serves the release itself (not -updates or
# -security), from the deb822 files first, then from the one-line lists.
find_archive() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v want="$codename" '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " want " ") && uris != "" && !done) {
          split(uris, u, " "); print u[1] "\t" key; done = 1
        }
        types = ""; uris = ""; suites = ""; key = ""; enabled = 1
      }
      /^[[:space:]]*#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      {
        line = $0; field = tolower(substr(line, 1, index(line, ":") - 1))
        value = substr(line, index(line, ":") + 1); gsub(/^[[:space:]]+|[[:space:]]+$/, "", value)
        if (field == "types") types = value
        else if (field == "uris") uris = value
        else if (field == "suites") suites = value
        else if (field == "signed-by" && value ~ /^\//) key = value
        else if (field == "enabled" && tolower(value) == "no") types = ""
      }
      END { flush() }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v want="$codename" '
      $1 != "deb" { next }
      {
        key = ""; i = 2
        if ($2 ~ /^\[/) {
          for (; i <= NF; i++) {
            if ($i ~ /^\[?signed-by=/) { key = $i; sub(/^\[?signed-by=/, "", key); sub(/\]$/, "", key) }
            if ($i ~ /\]$/) { i++; break }
          }
        }
        if ($(i + 1) == want) { print $i "\t" key; exit }
      }' "$f"
  done
}

archive=$(find_archive | head -n 1)
uri=${archive%%$'\t'*}
keyring=${archive#*$'\t'}
if [ -z "$uri" ]; then
  echo "fetch-voice: no apt source for $codename found in /etc/apt; cannot fetch $package" >&2
  exit 1
fi

mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/etc/preferences.d" "$work/download"
options="arch=$(dpkg --print-architecture)"
if [ -n "$keyring" ] && [ -f "$keyring" ]; then
  options="$options signed-by=$keyring"
fi
echo "deb [$options] $uri $codename contrib non-free" >"$work/etc/sources.list"

apt_options=(
  -o "Dir::Etc::SourceList=$work/etc/sources.list"
  -o "Dir::Etc::SourceParts=$work/etc/sources.list.d"
  -o "Dir::Etc::PreferencesParts=$work/etc/preferences.d"
  -o "Dir::State::Lists=$work/lists"
  -o "Dir::Cache=$work/cache"
  -o "APT::Get::List-Cleanup=false"
)
mkdir -p "$work/etc/sources.list.d"

echo "fetch-voice: downloading $package from $codename contrib"
apt-get "${apt_options[@]}" -q update
(cd "$work/download" && rm -f ./*.deb && apt-get "${apt_options[@]}" -q download "$package")
deb=$(ls "$work/download"/*.deb | head -n 1)

rm -rf "$dest.new"
mkdir -p "$dest.new"
dpkg -x "$deb" "$dest.new"
if [ ! -f "$dest.new/$voice_rel" ]; then
  echo "fetch-voice: $deb holds no $voice_rel" >&2
  rm -rf "$dest.new"
  exit 1
fi
rm -rf "$dest"
mv "$dest.new" "$dest"
echo "fetch-voice: voice unpacked into $dest"
