#!/usr/bin/env bash
# bench/detect_accuracy.sh: how often the encoding detector names the right encoding on real
# Russian text. Renders the Russian manual pages of Debian's manpages-ru, stores each one in
# CP1251, CP866, KOI8R (the BK set), UTF-8 and UTF-16LE (both without a byte-order mark), cuts
# the files to a few sizes and runs `skrib -ia -o8` over them; prints, per encoding and size,
# the share of files whose detection line names their encoding.
#
# Usage: bench/detect_accuracy.sh SKRIB_BINARY [MAX_PAGES]
#   MAX_PAGES  take at most this many pages (all by default); MANDIR overrides /usr/share/man/ru.
#   The pages are taken as prose: without man's header and footer lines, indentation and runs of
#   blanks, which would fill the short samples with ASCII. LAYOUT=man keeps them as man lays
#   them out.
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 SKRIB_BINARY [MAX_PAGES]" >&2
    exit 2
fi
SKRIB=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
MAX_PAGES=${2:-0}
MANDIR=${MANDIR:-/usr/share/man/ru}
SIZES=(64 256 1024 4096 whole)
ENCODINGS=(cp1251 cp866 koi8r utf8 utf16)

export LC_ALL=C.UTF-8
WORK=$(mktemp -d "${TMPDIR:-/tmp}/detect_accuracy.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# The name that the detection line gives each encoding.
expected_name() {
    case $1 in
        cp1251) echo "Windows 1251" ;;
        cp866)  echo "OEM CP-866" ;;
        koi8r)  echo "KOI8R" ;;
        utf8)   echo "Unicode UTF-8" ;;
        utf16)  echo "Unicode UTF-16LE" ;;
    esac
}

# UTF-8 text on stdin to the encoding $1 on stdout. Characters that a code page lacks are
# transliterated or dropped, as a user's editor would. KOI8R is the BK set: its letters are
# KOI8-R's, everything else in 0x80..0xBF differs, and it has no Ё, so only ASCII and the
# letters А..я are kept (ё as е).
encode() {
    case $1 in
        cp1251) iconv -c -f UTF-8 -t CP1251//TRANSLIT ;;
        cp866)  iconv -c -f UTF-8 -t IBM866//TRANSLIT ;;
        koi8r)  perl -CSD -pe 'tr/ёЁ/еЕ/; s/[^\x00-\x7F\x{410}-\x{44F}]//g' | iconv -f UTF-8 -t KOI8-R ;;
        utf8)   cat ;;
        utf16)  iconv -f UTF-8 -t UTF-16LE ;;
    esac
}

# 1. Render the pages as plain UTF-8 text.
mkdir -p "$WORK/text"
pages=$(find "$MANDIR" -type f \( -name '*.gz' -o -name '*.[0-9]' \) | sort)
[ "$MAX_PAGES" -gt 0 ] && pages=$(echo "$pages" | head -n "$MAX_PAGES")
n=0
for page in $pages; do
    n=$((n + 1))
    out="$WORK/text/p$n"
    if [ "${LAYOUT:-prose}" = man ]; then
        MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx > "$out" || true
    else
        MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx | sed -e '1d;$d' -e 's/^ *//' \
            | tr -s ' ' | sed -e '/./,$!d' | cat -s > "$out" || true
    fi
    [ -s "$out" ] || rm -f "$out"
done
nText=$(ls "$WORK/text" | wc -l)
echo "Pages rendered: $nText of $n from $MANDIR"

# 2. Encode and cut. Every UTF-16LE size is even, so no sample ends in half a unit.
for enc in "${ENCODINGS[@]}"; do
    for size in "${SIZES[@]}"; do
        mkdir -p "$WORK/$enc/$size"
    done
    for f in "$WORK/text"/*; do
        base=$(basename "$f")
        full="$WORK/$enc/whole/$base.in"
        encode "$enc" < "$f" > "$full"
        for size in "${SIZES[@]}"; do
            [ "$size" = whole ] || head -c "$size" "$full" > "$WORK/$enc/$size/$base.in"
        done
    done
done

# 3. Run the tool once per encoding and size over all its files; count correct verdicts.
#    Each file that opens prints one detection line.
printf '\n%-8s' "encoding"
for size in "${SIZES[@]}"; do printf '%14s' "$size"; done
printf '\n'
for enc in "${ENCODINGS[@]}"; do
    want=$(expected_name "$enc")
    printf '%-8s' "$enc"
    for size in "${SIZES[@]}"; do
        dir="$WORK/$enc/$size"
        result=$(cd "$dir" && "$SKRIB" -ia -o8 -- *.in | awk -v want="$want" '
            /^Автоопределение кодировки: / {
                line = $0
                sub(/^Автоопределение кодировки: /, "", line)
                sub(/, преобразование будет из: .*$/, "", line)
                total++
                if (line == want) good++
                else wrong[line]++
            }
            END {
                printf "%d %d", good, total
                for (w in wrong) printf " %s=%d", w, wrong[w] > "/dev/stderr"
            }' 2>"$dir.wrong")
        good=${result% *}
        total=${result#* }
        if [ "$total" -gt 0 ]; then
            awk -v g="$good" -v t="$total" 'BEGIN { printf "%8.1f%% %4d", 100 * g / t, t }'
        else
            printf '%14s' "-"
        fi
        rm -f "$dir"/*.txt
    done
    printf '\n'
done

# 4. Samples that hold no byte above 0x7F give the detector nothing to go on (it then says
#    CP866); count them on the CP1251 files.
printf '\n%-8s' "ascii"
for size in "${SIZES[@]}"; do
    nAscii=0
    for f in "$WORK/cp1251/$size"/*.in; do
        LC_ALL=C grep -q $'[\x80-\xFF]' "$f" || nAscii=$((nAscii + 1))
    done
    printf '%14s' "$nAscii"
done
printf '   (samples without a byte above 0x7F)\n'

# 5. What the wrong verdicts were.
printf '\nWrong verdicts (detected=count):\n'
for enc in "${ENCODINGS[@]}"; do
    for size in "${SIZES[@]}"; do
        if [ -s "$WORK/$enc/$size.wrong" ]; then
            printf '  %-7s %-6s%s\n' "$enc" "$size" "$(cat "$WORK/$enc/$size.wrong")"
        fi
    done
done
