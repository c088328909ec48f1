#!/usr/bin/env bash
# The growth table of the STEP model check: for families of valid files that
# grow, raw Open CASCADE's transfer (time and peak memory) beside the parse,
# the check's time, the model's expanded cost, the bound and the verdict.
# Each reading runs in a child with limits; a family stops growing once the
# raw transfer passes two minutes. Not part of the test run:
#
#   scripts/step-growth.sh [build directory] [family ...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
shift || true
probe=$build/bin/orvex_step_probe
[[ -x $probe ]] || cmake --build "$build" --target orvex_step_probe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A sizes=(
  [shared-surface]="16 64 256 1024 2048 4096 6144"
  [face-colours]="100 500 1000 2000"
  [use-colours]="100 1000 4000 10000"
  [composite]="2000 8000 16000 32000 48000 64000"
  [shared-bspline]="1000 4000 16000 24000"
  [flat-assembly]="100 1000 10000"
  [deep-assembly]="10 50 100 140"
  [shared-patches-30]="8 100 400"
  [shared-patches-100]="8 100 144 400"
  [shared-patches-200]="8 100 144 400"
  [repeated-loop]="8 100 1000 2000 4000 8000"
  [fresh-loop]="8 100 1000 2000 4000 8000"
  [copied-loop]="8 100 1000 2000 4000"
)
families=("$@")
((${#families[@]})) || families=(shared-surface face-colours use-colours composite shared-bspline flat-assembly deep-assembly
  shared-patches-30 shared-patches-100 shared-patches-200 repeated-loop fresh-loop copied-loop)

field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"; }

printf '%-15s %7s %8s %9s %9s %9s %8s %8s %12s %12s %s\n' family n MB entities raw-s raw-MB parse-s check-s cost bound verdict
for family in "${families[@]}"; do
  for n in ${sizes[$family]}; do
    file=$work/$family-$n.step
    "$probe" make "$family" "$n" >"$file"
    set +e
    rawOut=$(ulimit -v 8000000; timeout -s KILL 300 "$probe" raw "$file" 2>/dev/null)
    rawCode=$?
    checkOut=$(ulimit -v 8000000; timeout -s KILL 300 "$probe" check "$file" 2>/dev/null)
    set -e
    rawSeconds=$(field seconds "$rawOut")
    rawPeak=$(field peakKB "$rawOut")
    [[ $rawCode -eq 0 ]] || { rawSeconds=">300/$rawCode"; rawPeak=-; }
    printf '%-15s %7s %8.1f %9s %9s %9s %8s %8s %12s %12s %s\n' "$family" "$n" \
      "$(awk -v b="$(stat -c %s "$file")" 'BEGIN { print b / 1048576 }')" "$(field entities "$checkOut")" "$rawSeconds" \
      "$([[ $rawPeak == - ]] && echo - || echo $((rawPeak / 1024)))" "$(field parse "$checkOut")" \
      "$(field check "$checkOut")" "$(field cost "$checkOut")" "$(field bound "$checkOut")" \
      "$(field verdict "$checkOut")"
    rm -f "$file"
    if [[ $rawCode -ne 0 ]] || awk -v s="$rawSeconds" 'BEGIN { exit !(s > 120) }'; then
      break
    fi
  done
done
