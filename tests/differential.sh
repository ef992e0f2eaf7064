#!/usr/bin/env bash
# tests/differential.sh OLD NEW [FILE-OR-DIR ...]: runs two skrib binaries on the same inputs
# in every accepted pair of modes and reports every difference in standard output, standard
# error, exit status or the files left behind. For a restructuring, which must change no byte.
#
# Inputs: the files named, or those under the directories named; by default the committed fuzz
# seeds, the fuzz run-time corpora (fuzz/work/fuzz_*, at most DIFF_MAX_PER_DIR files each,
# 400 by default) and examples/. Each input is copied into a fresh directory as "in.dat" and
# converted from every input mode but B into every output mode; the BASIC ASC sets among the
# examples are converted from B as well. Exit status 0 when nothing differs. The runs are made in
# a directory under build/ (DIFF_WORK_DIR to choose another), removed at the end.
set -uo pipefail

if [ $# -lt 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
    echo "usage: $0 OLD_BINARY NEW_BINARY [FILE-OR-DIR ...]" >&2
    exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
max=${DIFF_MAX_PER_DIR:-400}
# The runs' directories go under the build folder (DIFF_WORK_DIR), never beside the sources.
work_root=${DIFF_WORK_DIR:-$root/build}
mkdir -p "$work_root" || exit 2
work=$(mktemp -d "$work_root/skrib-diff.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT

inputs=()
add_dir() {
    local n=0 f
    while IFS= read -r -d '' f; do
        inputs+=("$f")
        n=$((n + 1))
        [ "$n" -ge "$max" ] && break
    done < <(find "$1" -type f -print0 | sort -z)
}
if [ $# -gt 0 ]; then
    for a in "$@"; do
        if [ -d "$a" ]; then add_dir "$a"; else inputs+=("$a"); fi
    done
else
    for d in "$root"/fuzz/corpus/* "$root"/fuzz/work/fuzz_* "$root"/examples; do
        [ -d "$d" ] && add_dir "$d"
    done
fi

# One run of one binary in its own directory; what it printed and left, as one text.
run_one() {   # binary dir args...
    local bin=$1 dir=$2
    shift 2
    (cd "$dir" || exit; LC_ALL=C "$bin" "$@" >stdout.out 2>stderr.out; echo "status $?" >status.out)
    (cd "$dir" || exit; find . -type f ! -name in.dat -print0 | sort -z | xargs -0 sha1sum)
}

runs=0
diffs=0
compare() {   # setup-function input args...
    local setup=$1 input=$2
    shift 2
    rm -rf "$work/a" "$work/b"
    mkdir -p "$work/a" "$work/b"
    "$setup" "$input" "$work/a"
    "$setup" "$input" "$work/b"
    local ra rb
    ra=$(run_one "$old" "$work/a" "$@")
    rb=$(run_one "$new" "$work/b" "$@")
    runs=$((runs + 1))
    if [ "$ra" != "$rb" ]; then
        diffs=$((diffs + 1))
        echo "DIFFERS: $input: skrib $*"
        diff <(echo "$ra") <(echo "$rb") | head -5
    fi
}

copy_plain() { cp "$1" "$2/in.dat"; }
copy_set() {   # the header file and its chunks, beside each other
    local base=${1%.bin}
    cp "$1" "$2/"
    cp "$base"\ \#*.bin "$2/" 2>/dev/null
}

for f in "${inputs[@]}"; do
    case "$f" in
    *" #"[0-9]*.bin) continue ;;   # a chunk: converted with its header
    *.ASC.bin)
        for o in 8 U W O K E; do compare copy_set "$f" -iB -o$o "$(basename "$f")"; done
        continue ;;
    esac
    for i in A U W O K E V; do
        for o in 8 U W O K E V B; do
            [ "$i" = "$o" ] && continue
            compare copy_plain "$f" -i$i -o$o in.dat
        done
    done
done
echo "$runs runs over ${#inputs[@]} inputs, $diffs differing"
[ "$diffs" -eq 0 ]
