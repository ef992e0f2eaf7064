#!/usr/bin/env bash
# bench/detect_accuracy.sh: how often the encoding detector names the right encoding on real
# Russian text. Takes two sets of texts: the Russian manual pages of Debian's manpages-ru,
# rendered as prose, and the fortune files of fortunes-ru (each file one document, used when
# the package is installed). Stores each text in CP1251, CP866, KOI8R (the BK set), standard
# KOI8-R, UTF-8 and UTF-16LE (both without a byte-order mark), cuts the files to a few sizes
# and runs `skrib -ia -o8` over them; prints Markdown tables of the share of files whose
# detection line names their encoding, then what standard KOI8-R and unmarked UTF-16LE need:
#   - KOI8-R texts holding ё or Ё: how many are named KOI8-R, how many hold an ё between two
#     letters (the detector's only sign of it), and whether `skrib -ia -o8 --unix` gives back
#     every ё and Ё of the whole file; KOI8-R texts without ё should be named KOI8R, whose
#     letters are the same;
#   - UTF-16LE without a mark: how many are named UTF-16LE, and how many files in any other
#     encoding are (there should be none).
# Then real damage and the peers: UTF-8 with one bad byte (one of 80..FF put in place of a
# byte) in every KiB, and in every 256 bytes, of each sample; KOI8-R texts whose ё and Ё stand
# only at a word's edge (those inside a word made е and Е); and every sample of every encoding
# named by enca (-L russian) and uchardet beside skrib, where they are installed.
#
# Usage: bench/detect_accuracy.sh SKRIB_BINARY [MAX_PAGES]
#   MAX_PAGES  take at most this many pages and as many fortune files (all by default).
#   KEEP=1 leaves the work folder with every sample and verdict.
#   MANDIR overrides /usr/share/man/ru, FORTUNEDIR /usr/share/games/fortunes/ru.
#   The pages are taken as prose: without man's header and footer lines, indentation and runs of
#   blanks, which would fill the short samples with ASCII. LAYOUT=man keeps them as man lays
#   them out. The fortune files are taken as they are, % lines and all.
# Needs man, col, iconv and perl; `apt-get install manpages-ru fortunes-ru` brings the texts,
# `apt-get install enca uchardet` the peers.
# About 3 minutes on an idle 2-core machine, most of it in man.
set -euo pipefail
shopt -s inherit_errexit   # a failing step inside $(...) stops the run too

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 SKRIB_BINARY [MAX_PAGES]" >&2
    exit 2
fi
SKRIB=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
MAX_PAGES=${2:-0}
MANDIR=${MANDIR:-/usr/share/man/ru}
FORTUNEDIR=${FORTUNEDIR:-/usr/share/games/fortunes/ru}
SIZES=(64 256 1024 4096 whole)
ENCODINGS=(cp1251 cp866 koi8r utf8 utf16)   # the main table: one right name each
ALL_ENCODINGS=("${ENCODINGS[@]}" koi8-r)    # koi8-r: KOI8R or KOI8-R, by whether ё is there
DAMAGED=(utf8-bad1k utf8-bad256 koi8-r-edge) # damaged UTF-8; KOI8-R with ё at word edges only
ALL_ENCODINGS+=("${DAMAGED[@]}")

export LC_ALL=C.UTF-8
START=$(date +%s)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/detect_accuracy.XXXXXX")
[ -n "${KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT   # KEEP=1 leaves the samples (path on stderr)
[ -z "${KEEP:-}" ] || echo "samples in $WORK" >&2

# UTF-8 text on stdin to the encoding $1 on stdout. Characters that a code page lacks are
# transliterated or dropped, as a user's editor would. KOI8R is the BK set: its letters are
# KOI8-R's, everything else in 0x80..0xBF differs, and it has no Ё, so only ASCII and the
# letters А..я are kept (ё as е). koi8-r is the standard set as iconv writes it, ё included.
encode() {
    case $1 in
        cp1251) iconv -c -f UTF-8 -t CP1251//TRANSLIT ;;
        cp866)  iconv -c -f UTF-8 -t IBM866//TRANSLIT ;;
        koi8r)  perl -CSD -pe 'tr/ёЁ/еЕ/; s/[^\x00-\x7F\x{410}-\x{44F}]//g' | iconv -f UTF-8 -t KOI8-R ;;
        koi8-r) iconv -c -f UTF-8 -t KOI8-R//TRANSLIT ;;
        utf8|utf8-bad*) cat ;;             # damaged after the cut, in step 3
        utf16)  iconv -f UTF-8 -t UTF-16LE ;;
        koi8-r-edge)                       # ё inside a word becomes е: only edge ё remain
            perl -CSD -0777 -pe 's/(?<=\p{L})\x{451}(?=\p{L})/\x{435}/g; s/(?<=\p{L})\x{401}(?=\p{L})/\x{415}/g' \
                | iconv -c -f UTF-8 -t KOI8-R//TRANSLIT ;;
    esac
}

# The output of a `skrib -ia` run on stdin as lines "KEY<tab>NAME<tab>VERDICT": each file that
# opens prints its "NAME.in -> NAME.txt" line, then one detection line.
verdict_lines() {
    awk -v key="$1" '
        /^[^ ]+\.in -> / { file = $1; sub(/\.in$/, "", file); next }
        /^Автоопределение кодировки: / {
            line = $0
            sub(/^Автоопределение кодировки: /, "", line)
            sub(/, преобразование будет из: .*$/, "", line)
            print key "\t" file "\t" line
        }'
}

# One manual page ($2) rendered as UTF-8 text into $1.
render_page() {
    if [ "${LAYOUT:-prose}" = man ]; then
        MANWIDTH=80 man -l "$2" 2>/dev/null | col -bx > "$1" || true
    else
        MANWIDTH=80 man -l "$2" 2>/dev/null | col -bx | sed -e '1d;$d' -e 's/^ *//' \
            | tr -s ' ' | sed -e '/./,$!d' | cat -s > "$1" || true
    fi
    [ -s "$1" ] || rm -f "$1"
}
export -f render_page

# 1. The texts, as UTF-8: $WORK/text/SET/NAME, and sources.tsv: set, name, source file.
SETS=()
mkdir -p "$WORK/text/man"
pages=$(find "$MANDIR" -type f \( -name '*.gz' -o -name '*.[0-9]' \) | sort)
[ "$MAX_PAGES" -gt 0 ] && pages=$(echo "$pages" | head -n "$MAX_PAGES")
nPages=$(echo "$pages" | grep -c . || true)
echo "$pages" | awk 'NF { printf "man\tp%d\t%s\n", NR, $0 }' > "$WORK/sources.tsv"
awk -F'\t' -v dir="$WORK/text/man" '{ print dir "/" $2; print $3 }' "$WORK/sources.tsv" \
    | xargs -r -d '\n' -n 2 -P "$(nproc)" bash -c 'render_page "$1" "$2"' _
SETS+=(man)
nFortunes=0
if [ -d "$FORTUNEDIR" ]; then
    fortunes=$(find "$FORTUNEDIR" -type f ! -name '*.dat' | sort)
    [ "$MAX_PAGES" -gt 0 ] && fortunes=$(echo "$fortunes" | head -n "$MAX_PAGES")
    mkdir -p "$WORK/text/fortune"
    while IFS= read -r f; do
        [ -s "$f" ] || continue
        nFortunes=$((nFortunes + 1))
        cp "$f" "$WORK/text/fortune/f$nFortunes"
        printf 'fortune\tf%d\t%s\n' "$nFortunes" "$f" >> "$WORK/sources.tsv"
    done <<< "$fortunes"
    if [ "$nFortunes" -gt 0 ]; then SETS+=(fortune); fi
fi

# 2. What each text holds: texts.tsv: set, name, count of ё, count of Ё.
( cd "$WORK/text" && find . -type f | sort ) | sed 's|^\./||' \
    | (cd "$WORK/text" && xargs -r -d '\n' perl -e '
        for my $f (@ARGV) {
            open my $in, "<:raw", $f or die "$f: $!";
            local $/; my $d = <$in>;
            my $yo = () = $d =~ /\xD1\x91/g;          # ё
            my $YO = () = $d =~ /\xD0\x81/g;          # Ё
            my ($set, $name) = split m{/}, $f;
            print "$set\t$name\t$yo\t$YO\n";
        }') > "$WORK/texts.tsv"

# 3. Encode and cut. Every UTF-16LE size is even, so no sample ends in half a unit.
for set in "${SETS[@]}"; do
    for enc in "${ALL_ENCODINGS[@]}"; do
        for size in "${SIZES[@]}"; do
            mkdir -p "$WORK/$set/$enc/$size"
        done
        for f in "$WORK/text/$set"/*; do
            out="$WORK/$set/$enc/whole/$(basename "$f").in"
            encode "$enc" < "$f" > "$out"
            # Only texts that keep an ё or Ё (A3, B3) at a word's edge.
            if [ "$enc" = koi8-r-edge ] && ! LC_ALL=C grep -q $'[\xA3\xB3]' "$out"; then rm -f "$out"; fi
        done
    done
done
find "$WORK" -path '*/whole/*.in' -print0 | xargs -0 perl -e '
    my @sizes = qw('"${SIZES[*]:0:${#SIZES[@]}-1}"');
    for my $f (@ARGV) {
        open my $in, "<:raw", $f or die "$f: $!";
        local $/; my $d = <$in>;
        for my $size (@sizes) {
            (my $out = $f) =~ s{/whole/([^/]+)$}{/$size/$1};
            open my $o, ">:raw", $out or die "$out: $!";
            print $o substr($d, 0, $size);
        }
    }'
# The damaged UTF-8: in each sample, one byte of every KiB (every 256 bytes), the last part
# too, becomes one of 80..FF; the same bytes on every run (a seed per file).
find "$WORK" -path '*/utf8-bad*/*.in' -print0 | xargs -0 -r perl -e '
    for my $f (@ARGV) {
        my ($block) = $f =~ m{/utf8-bad(1k|256)/} or next;
        $block = $block eq "1k" ? 1024 : 256;
        open my $in, "<:raw", $f or die "$f: $!";
        local $/; my $d = <$in>;
        close $in;
        my ($key) = $f =~ m{([^/]+/utf8-bad[^/]+/[^/]+/[^/]+)$};   # set/encoding/size/name
        my $seed = unpack("%32C*", $key) + length $d;
        my $rnd = sub { $seed = ($seed * 1103515245 + 12345) % 2147483648; ($seed >> 8) % $_[0] };
        for (my $at = 0; $at < length $d; $at += $block) {
            my $n = length($d) - $at < $block ? length($d) - $at : $block;
            substr($d, $at + $rnd->($n), 1) = chr(0x80 + $rnd->(128));
        }
        open my $o, ">:raw", $f or die "$f: $!";
        print $o $d;
    }'

# 4. Run the tool once per set, encoding and size over all its files and keep each file's
#    verdict: verdicts.tsv: set, encoding, size, name, the name in the detection line. The
#    whole KOI8-R files are converted with --unix and their outputs kept for step 6.
for set in "${SETS[@]}"; do
    for enc in "${ALL_ENCODINGS[@]}"; do
        for size in "${SIZES[@]}"; do
            dir="$WORK/$set/$enc/$size"
            extra=()
            [ "$enc/$size" = koi8-r/whole ] && extra=(--unix)
            ls "$dir"/*.in > /dev/null 2>&1 || continue
            (cd "$dir" && "$SKRIB" -ia -o8 "${extra[@]}" -- *.in) \
                | verdict_lines "$set	$enc	$size" >> "$WORK/verdicts.tsv"
            [ "$enc/$size" = koi8-r/whole ] || rm -f "$dir"/*.txt
        done
    done
done

# 5. What each sample offers the KOI8-R ё rule and the UTF-16LE rule: samples.tsv: set, encoding, size, name,
#    offset of the first KOI8-R ё or Ё (A3, B3) between two bytes C0..FF (-1: none), share
#    of the bytes at odd offsets that are 00 or 04 (UTF-16LE's high bytes of ASCII and of
#    Cyrillic; -1 below 2 bytes), whether a byte above 7F is there at all, and whether an A3
#    or B3 is.
find "$WORK" -mindepth 4 -name '*.in' -print0 | xargs -0 perl -e '
    for my $f (@ARGV) {
        open my $in, "<:raw", $f or die "$f: $!";
        local $/; my $d = <$in>;
        my ($set, $enc, $size, $name) = (split m{/}, $f)[-4 .. -1];
        $name =~ s/\.in$//;
        my $yo = $d =~ /[\xC0-\xFF][\xA3\xB3][\xC0-\xFF]/ ? $-[0] + 1 : -1;
        my $even = substr($d, 0, length($d) & ~1);
        my $odd = join "", unpack("(x a)*", $even);
        my $share = length $odd ? ($odd =~ tr/\x00\x04//) / length $odd : -1;
        my $high = $d =~ /[\x80-\xFF]/ ? 1 : 0;
        my $yoAny = $d =~ /[\xA3\xB3]/ ? 1 : 0;
        print "$set\t$enc\t$size\t$name\t$yo\t$share\t$high\t$yoAny\n";
    }' > "$WORK/samples.tsv"

# 5b. A whole KOI8-R file named KOI8R although an ё stands between two letters in it: is
#     that ё past the bytes the detector examines? Cut the file right after the letter that
#     follows the ё and ask again (size "cut" in verdicts.tsv).
awk -F'\t' 'FILENAME ~ /verdicts/ { if ($2 == "koi8-r" && $3 == "whole" && $5 != "KOI8-R") miss[$1 "/" $4] = 1; next }
             $2 == "koi8-r" && $3 == "whole" && $5 >= 0 && ($1 "/" $4) in miss { print $1 "\t" $4 "\t" $5 + 2 }' \
    "$WORK/verdicts.tsv" "$WORK/samples.tsv" > "$WORK/cut.tsv"
for set in "${SETS[@]}"; do
    dir="$WORK/$set/koi8-r/cut"
    mkdir -p "$dir"
    awk -F'\t' -v set="$set" '$1 == set { print $2, $3 }' "$WORK/cut.tsv" | while read -r name len; do
        head -c "$len" "$WORK/$set/koi8-r/whole/$name.in" > "$dir/$name.in"
    done
    ls "$dir"/*.in > /dev/null 2>&1 || continue
    (cd "$dir" && "$SKRIB" -ia -o8 -- *.in) | verdict_lines "$set	koi8-r	cut" >> "$WORK/verdicts.tsv"
done

# 6. ё and Ё after the conversion of the whole KOI8-R files: roundtrip.tsv: set, name,
#    ё and Ё in the output, whether its Cyrillic letters are those that iconv reads from the
#    same bytes, and whether all of it is (carriage returns and a byte-order mark aside).
for set in "${SETS[@]}"; do
    find "$WORK/$set/koi8-r/whole" -name '*.in' -print0 | xargs -0 perl -e '
        use Encode qw(decode);
        sub slurp { my ($fh) = @_; local $/; my $d = <$fh>; $d =~ s/^\xEF\xBB\xBF//; $d =~ tr/\r//d; $d }
        my $set = shift;
        for my $f (@ARGV) {
            (my $out = $f) =~ s/\.in$/.txt/;
            open my $o, "<:raw", $out or next;
            my $got = slurp($o);
            open my $i, "-|", "iconv", "-f", "KOI8-R", "-t", "UTF-8", $f or die "iconv: $!";
            my $want = slurp($i);
            my $yo = () = $got =~ /\xD1\x91/g;                   # ё
            my $YO = () = $got =~ /\xD0\x81/g;                   # Ё
            my ($lg, $lw) = map { join "", decode("UTF-8", $_) =~ /[\x{401}\x{410}-\x{44F}\x{451}]/g }
                                $got, $want;
            (my $name = $f) =~ s{^.*/|\.in$}{}g;
            printf "%s\t%s\t%d\t%d\t%d\t%d\n", $set, $name, $yo, $YO, $lg eq $lw, $got eq $want;
        }' "$set"
done > "$WORK/roundtrip.tsv"

# 7. `--detect`, where the binary has it, on the whole files: verdicts of the same detector
#    without a conversion; detect.tsv: set, encoding, name, verdict in the detection line's
#    words. A binary without the option would take it for a conversion: try it on one file.
mkdir -p "$WORK/probe"
echo 'проба' > "$WORK/probe/probe.in"
hasDetect=0
(cd "$WORK/probe" && "$SKRIB" --detect probe.in 2>/dev/null || true) | grep -q '^probe\.in: ' \
    && hasDetect=1
for set in "${SETS[@]}"; do
    [ "$hasDetect" = 1 ] || break
    for enc in "${ALL_ENCODINGS[@]}"; do
        ls "$WORK/$set/$enc/whole"/*.in > /dev/null 2>&1 || continue
        (cd "$WORK/$set/$enc/whole" && "$SKRIB" --detect -- *.in) \
            | awk -v key="$set	$enc" '
                BEGIN {
                    word["CP1251"] = "Windows 1251"; word["CP866"] = "OEM CP-866"
                    word["BK-KOI8"] = "KOI8R";       word["KOI8-R"] = "KOI8-R"
                    word["UTF-8"] = "Unicode UTF-8"; word["UTF-16LE"] = "Unicode UTF-16LE"
                    word["ASCII"] = word["empty"] = "OEM CP-866"   # what a conversion reads them as
                }
                /^[^ ]+\.in: / {
                    file = $1; sub(/\.in:$/, "", file)
                    print key "\t" file "\t" ($2 in word ? word[$2] : $2)
                }'
    done
done > "$WORK/detect.tsv"

# 7b. The peers on the same samples: peers.tsv: tool, set, encoding, size, name, verdict in
#     the detection line's words (ASCII, and anything else as the peer spells it).
peer_words() {
    awk -v key="$1" '
        BEGIN {
            word["WINDOWS-1251"] = "Windows 1251"; word["CP1251"] = "Windows 1251"
            word["IBM866"] = "OEM CP-866"; word["CP866"] = "OEM CP-866"
            word["KOI8-R"] = "KOI8-R"; word["KOI8R"] = "KOI8-R"; word["UTF-8"] = "Unicode UTF-8"
            word["UTF-16LE"] = "Unicode UTF-16LE"; word["UTF-16"] = "Unicode UTF-16LE"; word["UCS-2"] = "Unicode UTF-16LE"
        }
        /^[^ ]+\.in: / {
            file = $1; sub(/\.in:$/, "", file)
            v = $0; sub(/^[^ ]+: /, "", v); v = toupper(v)
            print key "\t" file "\t" (v in word ? word[v] : v)
        }'
}
PEERS=()
command -v enca > /dev/null && PEERS+=(enca)
command -v uchardet > /dev/null && PEERS+=(uchardet)
for set in "${SETS[@]}"; do
    for enc in "${ALL_ENCODINGS[@]}"; do
        for size in "${SIZES[@]}"; do
            dir="$WORK/$set/$enc/$size"
            ls "$dir"/*.in > /dev/null 2>&1 || continue
            for peer in "${PEERS[@]}"; do
                case $peer in
                    enca)     (cd "$dir" && enca -L russian -i -- *.in 2>/dev/null || true) ;;
                    uchardet) (cd "$dir" && uchardet -- *.in 2>/dev/null || true) ;;
                esac | peer_words "$peer	$set	$enc	$size"
            done
        done
    done
done > "$WORK/peers.tsv"

# 8. The report. Every table is drawn from the files above by report.awk's sections.
SET_LIST="${SETS[*]}"
SIZE_LIST="${SIZES[*]}"
ENC_LIST="${ENCODINGS[*]}"
nMan=$(ls "$WORK/text/man" | wc -l)
cat > "$WORK/report.awk" <<'AWK'
# Inputs, in this order: texts.tsv, sources.tsv, verdicts.tsv, samples.tsv, roundtrip.tsv,
# detect.tsv, peers.tsv. A sample's key is set SUBSEP encoding SUBSEP size SUBSEP name.
FILENAME ~ /texts.tsv$/    { yo[$1, $2] = $3; YO[$1, $2] = $4; nText[$1]++; next }
FILENAME ~ /sources.tsv$/  { source[$1, $2] = $3; next }
FILENAME ~ /verdicts.tsv$/ { verdict[$1, $2, $3, $4] = $5; next }
FILENAME ~ /samples.tsv$/  { yoAt[$1, $2, $3, $4] = $5; oddShare[$1, $2, $3, $4] = $6
                             high[$1, $2, $3, $4] = $7; yoAny[$1, $2, $3, $4] = $8; next }
FILENAME ~ /roundtrip.tsv$/ { rtYo[$1, $2] = $3; rtYO[$1, $2] = $4; rtLetters[$1, $2] = $5
                              rtSame[$1, $2] = $6; next }
FILENAME ~ /detect.tsv$/   { detect[$1, $2, $3] = $4; nDetect++; next }
FILENAME ~ /peers.tsv$/    { peer[$1, $2, $3, $4, $5] = $6; hasPeer[$1] = 1; next }

function pct(good, total) { return total ? sprintf("%.1f%%", 100 * good / total) : "-" }
function label(enc) {
    if (enc == "koi8r")  return "KOI8R (BK set)"
    if (enc == "koi8-r") return "KOI8-R"
    if (enc == "utf8")   return "UTF-8 (no mark)"
    if (enc == "utf16")  return "UTF-16LE (no mark)"
    if (enc == "utf8-bad1k")  return "UTF-8, a bad byte per KiB"
    if (enc == "utf8-bad256") return "UTF-8, a bad byte per 256 B"
    if (enc == "koi8-r-edge") return "KOI8-R, ё at word edges only"
    return toupper(enc)
}
function header(first,    i, line) {
    line = "| " first " |"
    for (i = 1; i <= nSize; i++) line = line " " size[i] " |"
    print line
    line = "|---|"
    for (i = 1; i <= nSize; i++) line = line "---|"
    print line
}
# Which texts of a set a row takes: "all", "yo" (holding ё or Ё) or "noyo".
function takes(s, name, which) {
    if (which == "all") return 1
    if (which == "yo")  return yo[s, name] + YO[s, name] > 0
    return yo[s, name] + YO[s, name] == 0
}
# One row: per size, the share of the chosen texts' samples in encoding e whose verdict is
# `want` (several names: separated by "|"); with cond "yoAt", only samples holding an ё
# between two letters count; with "odd90", only those whose odd bytes are 90% 00 or 04.
function shareRow(title, s, e, which, want, cond,    i, j, k, p, good, total, line, n, w) {
    n = split(want, w, "|")
    line = "| " title " |"
    for (i = 1; i <= nSize; i++) {
        good = total = 0
        for (k in verdict) {
            split(k, p, SUBSEP)
            if (p[1] != s || p[2] != e || p[3] != size[i] || !takes(s, p[4], which)) continue
            if (cond == "yoAt" && yoAt[k] < 0) continue
            if (cond == "odd90" && oddShare[k] < 0.9) continue
            total++
            for (j = 1; j <= n; j++) if (verdict[k] == w[j]) good++
        }
        line = line " " pct(good, total) (total == rowN ? "" : " of " total) " |"
    }
    print line
}
# Per size, the share of the chosen texts' samples that meet cond (no verdict needed).
function condRow(title, s, e, which, cond,    i, k, p, good, total, line) {
    line = "| " title " |"
    for (i = 1; i <= nSize; i++) {
        good = total = 0
        for (k in verdict) {
            split(k, p, SUBSEP)
            if (p[1] != s || p[2] != e || p[3] != size[i] || !takes(s, p[4], which)) continue
            total++
            if (cond == "yoAt" && yoAt[k] >= 0) good++
            if (cond == "odd90" && oddShare[k] >= 0.9) good++
            if (cond == "ascii" && !high[k]) good++
        }
        line = line " " (cond == "ascii" ? good : pct(good, total)) " |"
    }
    print line
}
function countTexts(s, which,    k, n, p) {
    n = 0
    for (k in yo) { split(k, p, SUBSEP); if (p[1] == s && takes(s, p[2], which)) n++ }
    return n
}

END {
    nSize = split(SIZES, size, " ")
    nSet = split(SETS, set, " ")
    nEnc = split(ENCS, enc, " ")
    # The name that the detection line gives each encoding.
    name["cp1251"] = "Windows 1251"; name["cp866"] = "OEM CP-866"; name["koi8r"] = "KOI8R"
    name["koi8-r"] = "KOI8-R"; name["utf8"] = "Unicode UTF-8"; name["utf16"] = "Unicode UTF-16LE"
    name["utf8-bad1k"] = name["utf8-bad256"] = "Unicode UTF-8"; name["koi8-r-edge"] = "KOI8-R"

    print "## Detection by encoding and sample size"
    print ""
    print "Share of the samples whose detection line names their encoding (`skrib -ia -o8`);"
    print "a sample is the first 64, 256, 1024 or 4096 bytes of a text, or all of it."
    for (si = 1; si <= nSet; si++) {
        s = set[si]; rowN = nText[s]
        print ""
        print "### " s " (" rowN " texts)"
        print ""
        header("encoding")
        for (ei = 1; ei <= nEnc; ei++) shareRow(label(enc[ei]), s, enc[ei], "all", name[enc[ei]], "")
        condRow("samples without a byte above 0x7F (CP1251)", s, "cp1251", "all", "ascii")
    }

    print ""
    print "## Standard KOI8-R"
    print ""
    print "The texts stored with iconv as KOI8-R (ё and Ё as A3 and B3). The detector names"
    print "KOI8-R only when an A3 or B3 stands between two bytes C0..FF (letters) in the bytes it"
    print "examines; without one it says KOI8R, the BK set, which reads every other letter alike."
    for (si = 1; si <= nSet; si++) {
        s = set[si]
        rowN = countTexts(s, "yo")
        print ""
        print "### " s ": the " rowN " texts holding ё or Ё"
        print ""
        header("share of samples")
        shareRow("named KOI8-R", s, "koi8-r", "yo", "KOI8-R", "")
        shareRow("named KOI8R (BK set)", s, "koi8-r", "yo", "KOI8R", "")
        shareRow("named something else", s, "koi8-r", "yo",
                 "Windows 1251|OEM CP-866|Unicode UTF-8|Unicode UTF-16LE", "")
        condRow("holding ё or Ё between two letters", s, "koi8-r", "yo", "yoAt")
        rowN = -1
        shareRow("named KOI8-R, of those", s, "koi8-r", "yo", "KOI8-R", "yoAt")
        rowN = countTexts(s, "noyo")
        print ""
        print "### " s ": the " rowN " texts without ё or Ё"
        print ""
        if (!rowN) { print "None."; continue }
        header("share of samples")
        shareRow("named KOI8R (BK set)", s, "koi8-r", "noyo", "KOI8R", "")
        shareRow("named KOI8-R", s, "koi8-r", "noyo", "KOI8-R", "")
        shareRow("named something else", s, "koi8-r", "noyo",
                 "Windows 1251|OEM CP-866|Unicode UTF-8|Unicode UTF-16LE", "")
    }

    print ""
    print "### ё and Ё after `skrib -ia -o8 --unix` of the whole KOI8-R files"
    print ""
    print "Back: ё and Ё in the UTF-8 output. Same letters, same text: the output's Cyrillic"
    print "letters, and all of it, are what `iconv -f KOI8-R -t UTF-8` reads from the file"
    print "(carriage returns aside). Read as the BK set, KOI8-R's other bytes above 0x7F (box"
    print "lines, ©, °, ÷ and the like) become the BK's own signs or blanks, and ё and Ё are lost."
    print ""
    print "| set | texts | files checked | ё expected | ё back | Ё expected | Ё back | files with every ё and Ё back | same letters as iconv | same text as iconv |"
    print "|---|---|---|---|---|---|---|---|---|---|"
    for (si = 1; si <= nSet; si++) {
        s = set[si]
        for (wi = 1; wi <= 2; wi++) {
            which = wi == 1 ? "yo" : "noyo"
            files = eYo = bYo = eYO = bYO = allBack = letters = same = 0
            for (k in rtYo) {
                split(k, p, SUBSEP)
                if (p[1] != s || !takes(s, p[2], which)) continue
                files++
                eYo += yo[k]; bYo += rtYo[k]; eYO += YO[k]; bYO += rtYO[k]
                if (rtYo[k] == yo[k] && rtYO[k] == YO[k]) allBack++
                letters += rtLetters[k]; same += rtSame[k]
            }
            print "| " s " | " (which == "yo" ? "with ё" : "without ё") " | " files " | " eYo " | " bYo \
                  " | " eYO " | " bYO " | " allBack " | " letters " | " same " |"
        }
    }

    print ""
    print "## UTF-16LE without a byte-order mark"
    print ""
    print "The detector names UTF-16LE when at least 90% of the bytes at odd offsets are 00 or 04"
    print "(or when a third of all bytes are 04)."
    for (si = 1; si <= nSet; si++) {
        s = set[si]; rowN = nText[s]
        print ""
        print "### " s " (" rowN " texts)"
        print ""
        header("share of samples")
        shareRow("named UTF-16LE", s, "utf16", "all", "Unicode UTF-16LE", "")
        condRow("odd bytes at least 90% 00 or 04", s, "utf16", "all", "odd90")
    }
    print ""
    print "### Named UTF-16LE although in another encoding (every one is a fault)"
    print ""
    print "Samples named UTF-16LE, of all samples in that encoding, both sets together."
    print ""
    header("encoding")
    nOther = split("cp1251 cp866 koi8r koi8-r utf8", other, " ")
    for (oi = 1; oi <= nOther; oi++) {
        line = "| " label(other[oi]) " |"
        for (i = 1; i <= nSize; i++) {
            bad = total = 0
            for (k in verdict) {
                split(k, p, SUBSEP)
                if (p[2] != other[oi] || p[3] != size[i]) continue
                total++
                if (verdict[k] == "Unicode UTF-16LE") bad++
            }
            line = line " " bad " of " total " |"
        }
        print line
    }

    print ""
    print "## Wrong verdicts"
    print ""
    print "Per set, encoding and size: detected=count (KOI8-R samples: any name but KOI8-R and KOI8R)."
    print ""
    table = ""
    nAll = split(ENCS " koi8-r utf8-bad1k utf8-bad256 koi8-r-edge", all, " ")
    for (si = 1; si <= nSet; si++) for (ei = 1; ei <= nAll; ei++) for (i = 1; i <= nSize; i++) {
        s = set[si]; e = all[ei]
        delete wrong
        for (k in verdict) {
            split(k, p, SUBSEP)
            if (p[1] != s || p[2] != e || p[3] != size[i]) continue
            v = verdict[k]
            if (v == name[e] || (e == "koi8-r" && v == "KOI8R")) continue
            wrong[v]++
        }
        line = ""
        for (v in wrong) line = line (line == "" ? "" : " ") v "=" wrong[v]
        if (line != "") table = table "| " s " | " e " | " size[i] " | " line " |\n"
    }
    if (table == "") print "None."
    else printf "| set | encoding | size | wrong verdicts |\n|---|---|---|---|\n%s", table

    print ""
    print "## Where the ё rule and the UTF-16LE rule miss: whole KOI8-R texts with ё, UTF-16LE samples"
    print ""
    for (k in verdict) {
        split(k, p, SUBSEP)
        if (p[2] == "utf16" && verdict[k] != "Unicode UTF-16LE")
            rows[p[1] " " p[4] " " p[3]] = "| " p[1] " | " source[p[1], p[4]] " | UTF-16LE | " p[3] " | " \
                verdict[k] " | odd bytes " sprintf("%.1f%%", 100 * oddShare[k]) " 00 or 04 |"
        if (p[3] != "whole") continue
        if (p[2] == "koi8-r" && takes(p[1], p[4], "yo") && verdict[k] != "KOI8-R") {
            why = yoAt[k] < 0 ? "no ё or Ё between two letters" \
                : "first ё or Ё between two letters at byte " yoAt[k] "; the first " yoAt[k] + 2 \
                  " bytes alone: " verdict[p[1], "koi8-r", "cut", p[4]]
            rows[p[1] " " p[4] " 1"] = "| " p[1] " | " source[p[1], p[4]] " | KOI8-R | whole | " verdict[k] " | " why " |"
        }
    }
    nRows = 0
    for (k in rows) nRows++
    if (!nRows) print "None."
    else {
        print "| set | source | encoding | size | verdict | why |"
        print "|---|---|---|---|---|---|"
        for (k in rows) print k "\t" rows[k] | "sort -V | cut -f2-"
        close("sort -V | cut -f2-")
    }

    if (("enca" in hasPeer) || ("uchardet" in hasPeer)) {
        print ""
        print "## Next to enca and uchardet"
        print ""
        print "Share of the samples named right, both sets together, as skrib / enca -L russian /"
        print "uchardet. Right for the peers: the encoding's own name; for the BK set and KOI8-R"
        print "without ё, KOI8-R (the same letters); for UTF-8 and UTF-16LE, any spelling of them."
        print "A sample without a byte above 0x7F is right for every tool that says ASCII or its"
        print "encoding; a sample of KOI8-R with ё at word edges that holds no ё (its first bytes)"
        print "is right as the BK set for skrib, as KOI8-R for the peers."
        print ""
        header("encoding")
        nP = split("cp1251 cp866 koi8r koi8-r utf8 utf16 utf8-bad1k utf8-bad256 koi8-r-edge", pe, " ")
        for (pi = 1; pi <= nP; pi++) {
            e = pe[pi]
            line = "| " label(e) " |"
            for (i = 1; i <= nSize; i++) {
                tot = gs = ge = gu = 0
                for (k in verdict) {
                    split(k, p, SUBSEP)
                    if (p[2] != e || p[3] != size[i]) continue
                    tot++
                    want = name[e]
                    ascii = !high[k]
                    v = verdict[k]
                    noYo = e == "koi8-r-edge" && !yoAny[k]
                    gs += v == want || ((e == "koi8-r" || noYo) && v == "KOI8R") || (ascii && v == "OEM CP-866")
                    peerWant = e == "koi8r" ? "KOI8-R" : want
                    v = peer["enca", p[1], e, p[3], p[4]]
                    ge += v == peerWant || (ascii && v == "ASCII")
                    v = peer["uchardet", p[1], e, p[3], p[4]]
                    gu += v == peerWant || (ascii && v == "ASCII")
                }
                line = line " " (tot ? sprintf("%.1f / %.1f / %.1f", 100 * gs / tot, 100 * ge / tot, 100 * gu / tot) : "-") " |"
            }
            print line
        }
        print ""
        print "Samples named UTF-8 although in a single-byte encoding or UTF-16LE, by skrib:"
        bad = total = 0
        for (k in verdict) {
            split(k, p, SUBSEP)
            if (p[2] ~ /^utf8/ || p[3] == "cut") continue
            total++
            if (verdict[k] == "Unicode UTF-8") bad++
        }
        print bad " of " total "."
    }

    if (nDetect) {
        agree = total = 0
        for (k in detect) {
            split(k, p, SUBSEP)
            total++
            if (detect[k] == verdict[p[1], p[2], "whole", p[3]]) agree++
            else print "`--detect` and the detection line differ: " p[1] " " p[2] " " p[3] ": " \
                       detect[k] " against " verdict[p[1], p[2], "whole", p[3]]
        }
        print ""
        print "`--detect` names the same encoding as the conversion's detection line for " agree \
              " of " total " whole files."
    }
}
AWK

echo "# Encoding detection on real Russian text"
echo
echo "Binary: \`$1\` (sha256 $(sha256sum "$SKRIB" | cut -c1-12)); command: \`$0 $*\`."
echo
nYo() { awk -F'\t' -v set="$1" '$1 == set && $3 + $4 > 0' "$WORK/texts.tsv" | wc -l; }
if [ "$nFortunes" -gt 0 ]; then
    fortuneNote="$nFortunes files from $FORTUNEDIR ($(nYo fortune) with ё or Ё)"
else
    fortuneNote="none in $FORTUNEDIR (apt-get install fortunes-ru)"
fi
echo "Texts: man: $nMan of $nPages pages rendered from $MANDIR as ${LAYOUT:-prose}" \
     "($(nYo man) with ё or Ё); fortune: $fortuneNote."
echo
LC_ALL=C.UTF-8 awk -F'\t' -v SIZES="$SIZE_LIST" -v SETS="$SET_LIST" -v ENCS="$ENC_LIST" \
    -f "$WORK/report.awk" "$WORK/texts.tsv" "$WORK/sources.tsv" "$WORK/verdicts.tsv" \
    "$WORK/samples.tsv" "$WORK/roundtrip.tsv" "$WORK/detect.tsv" "$WORK/peers.tsv"
echo
echo "Run time: $(( $(date +%s) - START )) s."
