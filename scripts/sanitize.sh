#!/usr/bin/env bash
# Builds Orvex with AddressSanitizer and UndefinedBehaviorSanitizer in its own
# build folder (build-sanitize) and runs the library tests, then the
# program's GUI tests under a private X server. Any report ends the run with
# a failure. Not part of the normal test run: the instrumented build and tests
# take several times as long.
# Usage: scripts/sanitize.sh [ctest arguments...]   e.g. -R xjdb
# JOBS sets the build's parallel jobs (default 4).
# Reports from third-party libraries (Qt, Mesa/llvmpipe, fontconfig, OSG,
# Open CASCADE, TBB) are suppressed by the files in scripts/sanitize/; the
# system's own code has no suppressions.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-sanitize
jobs=${JOBS:-4}

sanitizers=address,undefined
if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVEX_BUILD_BENCHMARKS=OFF -DORVEX_DEBUG_INFO_IN_TESTS=ON \
    "-DCMAKE_C_FLAGS=-fsanitize=$sanitizers -fno-omit-frame-pointer" \
    "-DCMAKE_CXX_FLAGS=-fsanitize=$sanitizers -fno-omit-frame-pointer" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=$sanitizers" \
    "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=$sanitizers"
fi
cmake --build "$build" -j "$jobs"

supp=$root/scripts/sanitize
# halt_on_error: the first report fails the test that caused it. Leaks are
# unwound fully: the third-party libraries are built without frame pointers,
# and the fast unwinder stops in them, so a suppression could not tell their
# memory from the system's.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1:fast_unwind_on_malloc=0
export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp

runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime

# Valgrind cannot run instrumented programs; the instrumented run checks
# what it checks.
status=0
echo "== library tests"
ctest --test-dir "$build" --output-on-failure --timeout 1800 -j 3 -E '^orvex_|_valgrind$' "$@" || status=1
echo "== GUI tests (Xvfb)"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "$build" --output-on-failure --timeout 1800 -j 3 -R '^orvex_' "$@" || status=1
exit $status
