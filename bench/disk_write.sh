#!/usr/bin/env bash
# bench/disk_write.sh: what writing a text into a BK disk image costs. Makes an empty 800 KB
# MK-DOS image (--mkimage) and a 10 KB UTF-8 text, then times, alternated in one loop of RUNS
# runs, `skrib -q -iu -ov -d IMAGE::DOCS text.txt` (read the image, convert, put the file in,
# read the new image back, write it whole) against `cp IMAGE COPY` (the image's bytes read and
# written once), and prints their medians and the median of the per-run ratios.
# Usage: bench/disk_write.sh SKRIB_BINARY [RUNS]
set -euo pipefail
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 SKRIB_BINARY [RUNS]" >&2
    exit 2
fi
SKRIB=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
RUNS=${2:-31}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/disk_write.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export LC_ALL=C.UTF-8
cd "$WORK"

"$SKRIB" --mkimage mkdos disk.bkd
line='Съешь же ещё этих мягких французских булок, да выпей чаю. 0123456789'
: > text.txt
while [ "$(stat -c %s text.txt)" -lt 10240 ]; do
    echo "$line" >> text.txt
done
truncate -s 10240 text.txt

now() { date +%s%N; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ms() { awk -v ns="$1" 'BEGIN { printf "%.2f", ns / 1e6 }'; }

write_times=() ; cp_times=() ; ratios=()
for ((i = 0; i < RUNS; i++)); do
    t0=$(now); "$SKRIB" -q -iu -ov -d disk.bkd::DOCS text.txt; t1=$(now)
    t2=$(now); cp disk.bkd copy.bkd; t3=$(now)
    rm -f copy.bkd
    write_times+=($((t1 - t0)))
    cp_times+=($((t3 - t2)))
    ratios+=("$(awk -v a=$((t1 - t0)) -v b=$((t3 - t2)) 'BEGIN { printf "%.3f", a / b }')")
done
echo "# A 10 KB UTF-8 text written as Vortex into an 800 KB MK-DOS image; $RUNS alternated runs"
echo "skrib -d IMAGE::DOCS  median $(ms "$(printf '%s\n' "${write_times[@]}" | median)") ms"
echo "cp IMAGE              median $(ms "$(printf '%s\n' "${cp_times[@]}" | median)") ms"
echo "ratio (median of per-run ratios): $(printf '%s\n' "${ratios[@]}" | median)"
