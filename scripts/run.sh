#!/usr/bin/env bash
# Installs what is missing, builds, and starts the board on the bundled demo routes.
# The fare folder option starts empty, so route files are found in the working folder: data/demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "$root/data/demo"
exec "$root/build/604"
