#!/usr/bin/env bash
# Sets up and builds Orvex, then runs every test under a private X server.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build
"$root/scripts/setup.sh" "$build"

runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime

jobs=$(nproc 2>/dev/null || echo 2)
# -noreset: the server must not regenerate (and refuse connections) each time
# the last test program disconnects.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$jobs"
