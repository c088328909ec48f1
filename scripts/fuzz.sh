#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in their own build folder and runs them in turn.
# Usage: scripts/fuzz.sh [seconds] [target]
#   seconds  the whole run (default 600 per target), shared evenly between
#            the targets when none is named
#   target   one of: document shape dxf expression
# Each target's corpus is put together in fuzz/corpus-work/<target> first,
# from the checked-in seeds (fuzz/corpus/<target>), the regression seeds
# (fuzz/regressions/<target>) and files of Debian packages (the golden
# documents, Open CASCADE's samples of occt-misc, the DXF files of
# openscad-testing-data and librecad-data), so new inputs the fuzzer finds
# never change the checked-in files; crash inputs are written to
# fuzz/corpus-work/artifacts/<target>/.
# FUZZ_JOBS (default 2) limits the build's parallel jobs.
set -euo pipefail

all_targets=(document shape dxf expression)
seconds=${1:-}
only=${2:-}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-fuzz

if [[ -n $only ]]; then
  case " ${all_targets[*]} " in
    *" $only "*) targets=("$only") ;;
    *) echo "Unknown target '$only' (one of: ${all_targets[*]})" >&2; exit 2 ;;
  esac
else
  targets=("${all_targets[@]}")
fi
if [[ -z $seconds ]]; then
  seconds=$((600 * ${#targets[@]}))
fi
share=$((seconds / ${#targets[@]}))
((share > 0)) || share=1

packages=(clang libclang-rt-14-dev cmake ninja-build occt-misc openscad-testing-data librecad-data)
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DORVEX_FUZZ=ON -DORVEX_BUILD_TESTS=OFF -DORVEX_BUILD_BENCHMARKS=OFF
fi

# The executable, the largest input and the dictionary of each target.
program_of() {
  case $1 in
    document) echo document_reader_fuzz ;;
    shape) echo shape_stream_fuzz ;;
    dxf) echo dxf_import_fuzz ;;
    expression) echo expression_field_fuzz ;;
  esac
}
max_len_of() {
  case $1 in
    document) echo 8192 ;;
    shape) echo 98304 ;;  # the STEP sample the tests import (88 KB) fits whole
    dxf) echo 8192 ;;
    expression) echo 512 ;;
  esac
}

programs=()
for t in "${targets[@]}"; do programs+=("$(program_of "$t")"); done
# Only the fuzz targets and what they link, never the program.
cmake --build "$build" --target "${programs[@]}" -j "${FUZZ_JOBS:-2}"

# Copies the files (smaller than the limit) into the folder, each with the
# prefix byte(s) the target reads first, if any.
add_seeds() {
  local folder=$1 prefix=$2 limit=$3
  shift 3
  local file
  for file in "$@"; do
    [[ -f $file ]] || continue
    (($(stat -c %s "$file") <= limit)) || continue
    local name
    name=$folder/$(basename "$file")
    [[ -e $name ]] && continue
    { printf '%s' "$prefix"; cat "$file"; } >"$name"
  done
}

seed() {
  local target=$1 work=$2 limit
  limit=$(max_len_of "$target")
  cp -n "$root/fuzz/corpus/$target"/* "$work"/ 2>/dev/null || true
  cp -n "$root/fuzz/regressions/$target"/* "$work"/ 2>/dev/null || true
  local occ=/usr/share/opencascade/data
  case $target in
    document)
      add_seeds "$work" "" "$limit" "$root"/kernel/tests/data/*.orvt
      ;;
    shape)
      add_seeds "$work" B "$limit" "$occ"/occ/*.brep
      # Whole STEP samples reach the transfer; of the larger ones the first
      # part still shows the fuzzer the format.
      add_seeds "$work" S "$limit" "$occ"/step/*.step "$occ"/step/*.stp
      local step
      for step in "$occ"/step/*.step "$occ"/step/*.stp; do
        [[ -f $step ]] || continue
        [[ -e $work/$(basename "$step") ]] && continue
        { printf S; head -c "$((limit - 1))" "$step"; } >"$work/$(basename "$step")"
      done
      # Stored shape tokens: the Base64 of the small BREP samples.
      local brep
      for brep in "$occ"/occ/*.brep; do
        (($(stat -c %s "$brep") * 4 / 3 <= limit)) || continue
        base64 -w0 "$brep" >"$work/$(basename "$brep").token"
      done
      ;;
    dxf)
      add_seeds "$work" "" "$limit" /usr/share/openscad/testdata/dxf/*.dxf
      local found
      mapfile -t found < <(find /usr/share/librecad -name '*.dxf' -size -4k 2>/dev/null | sort | head -n 200)
      add_seeds "$work" "" "$limit" "${found[@]}"
      ;;
  esac
}

# Leak detection stays on: a failed read must leave nothing behind.
# Every allocation is filled whole with one byte (AddressSanitizer fills only
# the first 4 KB by default): a read of memory that Open CASCADE never
# initialised then sees the same bytes on every run, whatever the heap held
# before, and an input that stops the fuzzer stops it again when replayed
# alone. Options given in ASAN_OPTIONS come after these and win.
# Stacks are taken whole (Open CASCADE is built without frame pointers), so
# that the suppressions below find its own leaks after it faults.
fill=max_malloc_fill_size=2147483647:malloc_fill_byte=255:fast_unwind_on_malloc=0
export ASAN_OPTIONS=$fill:${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Leaks inside Open CASCADE after it stops on damaged text are its own.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp:print_suppressions=0}

status=0
for t in "${targets[@]}"; do
  work=$root/fuzz/corpus-work/$t
  artifacts=$root/fuzz/corpus-work/artifacts/$t
  mkdir -p "$work" "$artifacts"
  seed "$t" "$work"
  echo "== $t: $share s, corpus $work"
  "$build/bin/$(program_of "$t")" \
    -max_total_time="$share" -max_len="$(max_len_of "$t")" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 \
    -dict="$root/fuzz/$t.dict" \
    -artifact_prefix="$artifacts/" \
    "$work" || status=$?
done
exit "$status"
