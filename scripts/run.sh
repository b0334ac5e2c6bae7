#!/usr/bin/env bash
# Installs what is missing, builds, and starts the board on the bundled demo routes and sounds.
# The fare folder option starts empty, so route files are found in the working folder: data/demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
# A first start gets the demo's settings (its sounds chosen); an existing 604.in4 is the user's own
# and is never replaced.
settings="$root/build/604.in4"
if [ ! -e "$settings" ] && [ ! -L "$settings" ]; then
  "$root/build/tools/in4tool/in4tool" make "$root/data/demo/settings.toml" "$settings"
fi
cd "$root/data/demo"
exec "$root/build/604"
