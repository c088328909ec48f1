#!/usr/bin/env bash
# Reads a corpus of real STEP models both ways, raw Open CASCADE and the
# program's loader (which reads each file in its reader program), each in a
# child with limits, and prints a table: files, refused by the program
# although raw Open CASCADE reads them, differing in solid count or volume,
# crashes, the sums of the per-file times both ways (the same workers run
# both, one file after the other) and their ratio, the cost of starting the
# reader for one small file, and the largest ratio of the model check's time
# to the parse time. Not part of the test run; run it by hand:
#
#   scripts/step-corpus.sh [build directory] [jobs]
#
# With ORVEX_CORPUS_EVERY=K set, only every K-th file of the sorted list is
# read (the first, the (K+1)-th, ...): a systematic sample.
#
# The corpus: the STEP models of Debian's kicad-packages3d (fetched with
# apt-get download and unpacked, models only, into a cache outside the tree;
# nothing is installed) and the STEP samples of occt-misc.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
probe=$build/bin/orvex_step_probe
[[ -x $probe ]] || cmake --build "$build" --target orvex_step_probe
cache=${XDG_CACHE_HOME:-$HOME/.cache}/orvex-corpus
mkdir -p "$cache"

if [[ ! -d $cache/kicad ]]; then
  (cd "$cache" && apt-get download kicad-packages3d)
  mkdir -p "$cache/kicad.part"
  dpkg-deb --fsys-tarfile "$cache"/kicad-packages3d_*.deb |
    tar -x -C "$cache/kicad.part" --wildcards --no-anchored '*.step' '*.STEP' '*.stp' 2>/dev/null || true
  mv "$cache/kicad.part" "$cache/kicad"
fi

list=$(mktemp)
trap 'rm -f "$list"' EXIT
# Kept for a closer look, beside the build that was measured: one line a
# file.
results=$build/step-corpus-results.tsv
{
  find "$cache/kicad" -type f \( -iname '*.step' -o -iname '*.stp' \)
  find /usr/share/opencascade/data -type f \( -iname '*.step' -o -iname '*.stp' \) 2>/dev/null
} | sort | awk -v every="${ORVEX_CORPUS_EVERY:-1}" '(NR - 1) % every == 0' >"$list"

# One line a file: the file, then what each of the three children printed
# (or how it ended). Each child may take 4 GB and 10 minutes.
run_one() {
  local probe=$1 file=$2 mode out code
  local line=$file
  for mode in raw program check; do
    set +e
    out=$(ulimit -v 4000000; timeout -s KILL 600 "$probe" "$mode" "$file" 2>/dev/null)
    code=$?
    set -e
    [[ $code -eq 0 ]] || out="$out exit=$code"
    line+=$'\t'"$mode: $out"
  done
  printf '%s\n' "$line"
}
export -f run_one
xargs -a "$list" -d '\n' -P "$jobs" -I{} bash -c 'run_one "$0" "$1"' "$probe" {} >"$results"

# The reader's start on the smallest file of the corpus, alone.
smallest=$(xargs -a "$list" -d '\n' stat -c '%s %n' | sort -n | sed -n 1p | cut -d' ' -f2-)
spawn=$("$probe" spawn "$smallest" 2>/dev/null || echo spawn=failed)

/usr/bin/python3 - "$results" "$spawn" "$smallest" "$jobs" <<'PY'
import re, sys
rows = [line.rstrip('\n').split('\t') for line in open(sys.argv[1])]
spawn = dict(re.findall(r'(\w+)=(\S+)', sys.argv[2]))
def fields(text):
    return dict(re.findall(r'(\w+)=(\S+)', text))
files = refused = differing = crashes = 0
raw_sum = program_sum = 0.0
timed = 0
worst_ratio, worst_file = 0.0, ''
notes = []
for row in rows:
    name, parts = row[0], {p.split(':', 1)[0]: fields(p.split(':', 1)[1]) for p in row[1:]}
    raw, program, check = parts.get('raw', {}), parts.get('program', {}), parts.get('check', {})
    files += 1
    if 'exit' in program and program['exit'] not in ('0',):
        crashes += 1
        notes.append('crash   ' + name + ' ' + program['exit'])
        continue
    if raw.get('read') != 'ok':
        continue
    if program.get('read') != 'ok':
        refused += 1
        notes.append('refused ' + name + ' ' + ' '.join(k + '=' + v for k, v in check.items()))
        continue
    timed += 1
    raw_sum += float(raw['seconds'])
    program_sum += float(program['seconds'])
    rv, pv = float(raw['volume']), float(program['volume'])
    if raw['solids'] != program['solids'] or abs(rv - pv) > 1e-6 * max(1.0, abs(rv)):
        differing += 1
        notes.append('differs ' + name)
    if 'ratio' in check and float(check.get('parse', 0)) >= 0.05 and float(check['ratio']) > worst_ratio:
        worst_ratio, worst_file = float(check['ratio']), name
for note in notes:
    print(note)
print(f'files {files}; refused although raw reads {refused}; differing {differing}; crashes {crashes}; '
      f'largest check/parse ratio {worst_ratio:.3f} ({worst_file})')
ratio = program_sum / raw_sum if raw_sum > 0 else float('nan')
spawn_ms = float(spawn['spawn']) * 1000 if 'spawn' in spawn else float('nan')
print()
print('| files | refused | differing | crashes | workers | raw sum (s) | loader sum (s) | loader/raw | reader start per file (ms) |')
print('|---|---|---|---|---|---|---|---|---|')
print(f'| {files} | {refused} | {differing} | {crashes} | {sys.argv[4]} | {raw_sum:.1f} | {program_sum:.1f} | '
      f'{ratio:.3f} | {spawn_ms:.1f} |')
print(f'(sums over the {timed} files both read; reader start measured on {sys.argv[3]})')
PY
