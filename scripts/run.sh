#!/usr/bin/env bash
# Sets up and builds Orvex, then starts it; arguments are passed on to Orvex.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" "$root/build" >&2
exec "$root/build/bin/Orvex" "$@"
