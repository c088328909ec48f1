#!/usr/bin/env bash
# Builds the document reader's libFuzzer target with clang (AddressSanitizer
# and UndefinedBehaviorSanitizer) in its own build folder and runs it.
# Usage: scripts/fuzz.sh [seconds]   (default 600)
# The seed corpus fuzz/corpus/document is copied to fuzz/corpus-work/document
# first, so new inputs the fuzzer finds never change the checked-in seeds;
# crash inputs are written to fuzz/corpus-work/artifacts/.
set -euo pipefail

seconds=${1:-600}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-fuzz

packages=(clang libclang-rt-14-dev cmake ninja-build)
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
# Only the fuzz target and what it links (the database library), never the
# kernel or the program.
cmake --build "$build" --target document_reader_fuzz -j "$(nproc 2>/dev/null || echo 2)"

work=$root/fuzz/corpus-work/document
artifacts=$root/fuzz/corpus-work/artifacts
mkdir -p "$work" "$artifacts"
cp -n "$root"/fuzz/corpus/document/* "$work"/ 2>/dev/null || true

# Leak detection stays on: a failed load must leave nothing behind.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$build/bin/document_reader_fuzz" \
  -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 \
  -dict="$root/fuzz/document.dict" \
  -artifact_prefix="$artifacts/" \
  "$work"
