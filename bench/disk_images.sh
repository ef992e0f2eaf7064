#!/usr/bin/env bash
# bench/disk_images.sh: what reading a BK disk image costs. Builds an 800 KB MK-DOS floppy full
# of Vortex texts (written by the tool from Russian manual pages), then times, as medians of
# RUNS runs each:
#   - `skrib --list IMAGE`, beside `skrib -V` (the start of the process alone: loading, the
#     locale);
#   - like for like, each pair alternated in one run: `skrib -iv -o8 'IMAGE::*.vxt'` against
#     `skrib -iv -o8 *.vxt` over the same files extracted (both name the texts by a mask, and
#     neither reads a file's kind), and `skrib -ia -o8 IMAGE::` against `skrib -ia -o8 *` over
#     the extracted folder (both tell each file's format from its bytes: IMAGE:: alone reads
#     every file's kind to pick the texts, and -ia reads the texts by that kind);
#   - `skrib -iv -o8 IMAGE::` beside the masked run: what picking the texts by their kind costs
#     where -iv alone would not read it.
# Usage: bench/disk_images.sh SKRIB_BINARY [RUNS]
# Needs g++, man, col and iconv (`apt-get install manpages-ru` brings the pages).
set -euo pipefail
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 SKRIB_BINARY [RUNS]" >&2
    exit 2
fi
SKRIB=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
RUNS=${2:-21}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/disk_images.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export LC_ALL=C.UTF-8

g++ -O2 -std=c++17 -I "$ROOT/tests" -o "$WORK/make_image" "$ROOT/bench/MakeDiskImage.cpp" \
    "$ROOT/tests/support/MkDosImage.cpp" "$ROOT/tests/support/DiskImages.cpp"

# Vortex texts of about 700 KB in all, at most 14-character names.
mkdir -p "$WORK/texts"
total=0
n=0
for page in /usr/share/man/ru/man*/*.gz; do
    [ "$total" -lt 700000 ] || break
    n=$((n + 1))
    zcat "$page" | MANWIDTH=72 man -l - 2>/dev/null | col -bx | iconv -c -f UTF-8 -t CP1251 > "$WORK/texts/T$n" || true
    [ -s "$WORK/texts/T$n" ] || { rm -f "$WORK/texts/T$n"; continue; }
    (cd "$WORK/texts" && "$SKRIB" -q -iw -ov "T$n" > /dev/null && rm "T$n")
    total=$((total + $(stat -c %s "$WORK/texts/T$n.vxt")))
done
"$WORK/make_image" "$WORK/disk.bkd" "$WORK"/texts/*.vxt
count=$(ls "$WORK/texts" | wc -l)

now() { date +%s%N; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ms() { awk -v ns="$1" 'BEGIN { printf "%.2f", ns / 1e6 }'; }

list_times=() ; start_times=() ; image_times=() ; file_times=() ; ratios=() ; picked_times=() ; picked_ratios=()
auto_image_times=() ; auto_file_times=() ; auto_ratios=()
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
for ((i = 0; i < RUNS; i++)); do
    t0=$(now); "$SKRIB" -V > /dev/null; t1=$(now)
    start_times+=($((t1 - t0)))
    t0=$(now); "$SKRIB" --list "$WORK/disk.bkd" > /dev/null; t1=$(now)
    list_times+=($((t1 - t0)))
    rm -rf "$WORK/disk"
    t0=$(now); "$SKRIB" -q -iv -o8 "$WORK/disk.bkd::*.vxt" > /dev/null; t1=$(now)
    (cd "$WORK/texts" && rm -f ./*.txt)
    t2=$(now); (cd "$WORK/texts" && "$SKRIB" -q -iv -o8 ./*.vxt > /dev/null); t3=$(now)
    (cd "$WORK/texts" && rm -f ./*.txt)
    image_times+=($((t1 - t0)))
    file_times+=($((t3 - t2)))
    ratios+=("$(ratio $((t1 - t0)) $((t3 - t2)))")
    rm -rf "$WORK/disk"
    t0=$(now); "$SKRIB" -q -iv -o8 "$WORK/disk.bkd::" > /dev/null; t1=$(now)
    picked_times+=($((t1 - t0)))
    picked_ratios+=("$(ratio $((t1 - t0)) "${file_times[-1]}")")
    rm -rf "$WORK/disk"
    t0=$(now); "$SKRIB" -q -ia -o8 "$WORK/disk.bkd::" > /dev/null; t1=$(now)
    t2=$(now); (cd "$WORK/texts" && "$SKRIB" -q -ia -o8 ./* > /dev/null); t3=$(now)
    (cd "$WORK/texts" && rm -f ./*.txt)
    auto_image_times+=($((t1 - t0)))
    auto_file_times+=($((t3 - t2)))
    auto_ratios+=("$(ratio $((t1 - t0)) $((t3 - t2)))")
done
echo "# BK disk images: $count Vortex texts, $total bytes, in an 800 KB MK-DOS image; $RUNS runs"
echo
echo "| what | median |"
echo "|---|---|"
echo "| \`-V\` (the start of a process) | $(ms "$(printf '%s\n' "${start_times[@]}" | median)") ms |"
echo "| \`--list\` (whole process) | $(ms "$(printf '%s\n' "${list_times[@]}" | median)") ms |"
echo "| -iv: every text from inside the image (IMAGE::*.vxt) | $(ms "$(printf '%s\n' "${image_times[@]}" | median)") ms |"
echo "| -iv: the same texts from extracted files (*.vxt) | $(ms "$(printf '%s\n' "${file_times[@]}" | median)") ms |"
echo "| -iv: image / extracted, median of per-pair ratios | $(printf '%s\n' "${ratios[@]}" | median) |"
echo "| -iv: IMAGE:: alone (the texts picked by their kind) | $(ms "$(printf '%s\n' "${picked_times[@]}" | median)") ms |"
echo "| -iv: IMAGE:: alone / extracted *.vxt, median of per-pair ratios | $(printf '%s\n' "${picked_ratios[@]}" | median) |"
echo "| -ia: every text from inside the image (IMAGE::) | $(ms "$(printf '%s\n' "${auto_image_times[@]}" | median)") ms |"
echo "| -ia: the extracted folder (*) | $(ms "$(printf '%s\n' "${auto_file_times[@]}" | median)") ms |"
echo "| -ia: image / extracted, median of per-pair ratios | $(printf '%s\n' "${auto_ratios[@]}" | median) |"
