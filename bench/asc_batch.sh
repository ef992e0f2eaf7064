#!/usr/bin/env bash
# bench/asc_batch.sh: a batch into BASIC ASC sets against the same batch into UTF-8. Makes N
# small BASIC listings with names that differ in their first six characters (so each is a set
# of its own: a header and one chunk), then times `skrib -q -iw -ob '*.BAS'` and
# `skrib -q -iw -o8 '*.BAS'` over them, each in a fresh folder, for every N given. The check
# that no output is an input of the run is what grows with N here: the ratio of the two times
# should stay flat as N doubles.
# Usage: bench/asc_batch.sh SKRIB_BINARY [N ...]   (default N: 10000 20000 40000)
set -euo pipefail
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 SKRIB_BINARY [N ...]" >&2
    exit 2
fi
SKRIB=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
SIZES=("$@")
[ $# -eq 0 ] && SIZES=(10000 20000 40000)
BASE=${BENCH_DIR:-${TMPDIR:-/tmp}}
WORK=$(mktemp -d "$BASE/asc_batch.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export LC_ALL=C.UTF-8

now() { date +%s%N; }
secs() { awk -v ns="$1" 'BEGIN { printf "%.2f", ns / 1e9 }'; }

# N listings in folder $1: P00000.BAS ... of two short lines each.
make_inputs() {
    mkdir -p "$1"
    (cd "$1" && awk -v n="$2" 'BEGIN { for (i = 0; i < n; i++) {
        f = sprintf("P%05d.BAS", i); printf "10 PRINT \"%d\"\r\n20 END\r\n", i > f; close(f) } }')
}

printf '%8s %10s %10s %8s\n' N "-ob s" "-o8 s" ratio
for n in "${SIZES[@]}"; do
    for mode in b 8; do
        rm -rf "$WORK/$mode"
        make_inputs "$WORK/$mode" "$n"
    done
    t0=$(now); (cd "$WORK/b" && "$SKRIB" -q -iw -ob '*.BAS' >/dev/null); t1=$(now)
    t2=$(now); (cd "$WORK/8" && "$SKRIB" -q -iw -o8 '*.BAS' >/dev/null); t3=$(now)
    printf '%8d %10s %10s %8s\n' "$n" "$(secs $((t1 - t0)))" "$(secs $((t3 - t2)))" \
        "$(awk -v a=$((t1 - t0)) -v b=$((t3 - t2)) 'BEGIN { printf "%.2f", a / b }')"
    rm -rf "$WORK/b" "$WORK/8"
done
