#!/bin/sh
# Start-up time of Orvex: from the exec of the program to the first frame its
# 3-D view draws, over several runs. Usage: scripts/startup-time.sh [runs]
# Needs a built build/bin/Orvex; without a display it starts its own Xvfb.
# Each run uses a private copy of the program, so no config.ini is left
# beside the real one, and the first run of each copy is a first start.
set -eu

runs=${1:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
program="$root/build/bin/Orvex"
[ -x "$program" ] || { echo "build Orvex first ($program is missing)" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

work=$(mktemp -d /tmp/orvex-startup-XXXXXX)
trap 'rm -rf "$work"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime"
fi
cp "$program" "$work/Orvex"

total=0
i=1
while [ "$i" -le "$runs" ]; do
    rm -f "$work/config.ini" "$work/first-frame" "$work/started"
    ( date +%s%N > "$work/started"; ORVEX_FIRST_FRAME_FILE="$work/first-frame" exec "$work/Orvex" ) \
        >/dev/null 2>&1 &
    pid=$!
    waited=0
    while [ ! -s "$work/first-frame" ]; do
        if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -ge 600 ]; then
            echo "run $i: no frame was drawn" >&2
            kill "$pid" 2>/dev/null || true
            exit 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    ms=$(( ($(cat "$work/first-frame") - $(cat "$work/started")) / 1000000 ))
    echo "run $i: ${ms} ms"
    total=$((total + ms))
    i=$((i + 1))
done
echo "mean over $runs runs: $((total / runs)) ms"
