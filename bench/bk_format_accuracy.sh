#!/usr/bin/env bash
# bench/bk_format_accuracy.sh: how often `skrib --detect` names a BK editor file by its format,
# and how often it takes a PC text for one. Two corpora from the same real Russian texts (the
# manual pages of Debian's manpages-ru as prose, and the fortune files of fortunes-ru):
#   - PC texts, as bench/detect_accuracy.sh builds them: CP1251, CP866, KOI8R (BK set), KOI8-R,
#     UTF-8 and UTF-16LE (no byte-order mark), cut to 64, 256, 1024, 4096 bytes or whole;
#     none of them may be named BK-VORTEX or BK-EDASP;
#   - BK files written by the tool itself from the CP1251 texts (`-iw -ov`, `-iw -oe`), cut to
#     the same sizes and then laid out as BK files are found:
#       vortex            the writer's bytes
#       vortex-tape       behind a tape head (load address 0o30000, then the length; data
#                         past 65535 bytes, which the length word cannot count, is cut)
#       vortex-attr       attribute codes around words (14 before a word in capitals, 10
#                         after; 11 .. 10 around every 25th word) and 0B padding to the end
#                         of the last 512-byte block
#       vortex-attr-tape  both
#       edasp, edasp-tape the writer's bytes, bare and behind a tape head
#       edasp-zero        as Edasp files lie on real disks: blank runs and tabs (width 8)
#                         spelled out as spaces, every line, the last too, ending 00
#       edasp-zero-tape   the same behind a tape head
#     each expected as `NAME: BK-VORTEX` or `NAME: BK-EDASP`.
# Besides the prose of detect_accuracy.sh, the pages are also taken as man lays them out
# (set manlayout), in both corpora: prose has its blanks squeezed, so the Edasp writer has no
# blank run to write in most of it, and such a file is plain BK text byte for byte.
# Prints Markdown tables: the share recognised per set, layout and size, the smallest size
# from which on 99.5% hold, the PC texts taken for BK files, and how many whole bare Edasp
# files -ia converts as -ie does.
#
# Usage: bench/bk_format_accuracy.sh SKRIB_BINARY [MAX_PAGES]
#   SKRIB_BINARY  runs as `SKRIB_BINARY --detect -- FILES` and prints "FILE: VERDICT" lines.
#   MAX_PAGES     take at most this many pages and as many fortune files (all by default).
#   WRITER        the binary that writes the BK files (default: SKRIB_BINARY), as
#                 `WRITER -q -iw -ov FILES`.
#   BASELINE      an earlier binary: every PC text's `--detect` verdict of both is compared, and
#                 the texts whose verdict changed are counted (there should be none); so are
#                 the detection lines of `-ia -o8` conversions.
#   MANDIR overrides /usr/share/man/ru, FORTUNEDIR /usr/share/games/fortunes/ru.
# Needs man, col, iconv and perl; `apt-get install manpages-ru fortunes-ru` brings the texts.
set -euo pipefail
shopt -s inherit_errexit

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 SKRIB_BINARY [MAX_PAGES]" >&2
    exit 2
fi
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
SKRIB=$(abs "$1")
WRITER=$(abs "${WRITER:-$1}")
MAX_PAGES=${2:-0}
MANDIR=${MANDIR:-/usr/share/man/ru}
FORTUNEDIR=${FORTUNEDIR:-/usr/share/games/fortunes/ru}
SIZES=(64 256 1024 4096 whole)
ENCODINGS=(cp1251 cp866 koi8r koi8-r utf8 utf16)
LAYOUTS=(vortex vortex-tape vortex-attr vortex-attr-tape edasp edasp-tape edasp-zero edasp-zero-tape)

export LC_ALL=C.UTF-8
START=$(date +%s)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/bk_format_accuracy.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# UTF-8 text on stdin to the encoding $1 on stdout, as bench/detect_accuracy.sh does it.
encode() {
    case $1 in
        cp1251) iconv -c -f UTF-8 -t CP1251//TRANSLIT ;;
        cp866)  iconv -c -f UTF-8 -t IBM866//TRANSLIT ;;
        koi8r)  perl -CSD -pe 'tr/ёЁ/еЕ/; s/[^\x00-\x7F\x{410}-\x{44F}]//g' | iconv -f UTF-8 -t KOI8-R ;;
        koi8-r) iconv -c -f UTF-8 -t KOI8-R//TRANSLIT ;;
        utf8)   cat ;;
        utf16)  iconv -f UTF-8 -t UTF-16LE ;;
    esac
}

# One manual page ($2) rendered as UTF-8 prose into $1, as bench/detect_accuracy.sh does it,
# and as man lays it out (indentation, runs of blanks) into $3.
render_page() {
    MANWIDTH=80 man -l "$2" 2>/dev/null | col -bx > "$3" || true
    sed -e '1d;$d' -e 's/^ *//' "$3" | tr -s ' ' | sed -e '/./,$!d' | cat -s > "$1" || true
    [ -s "$1" ] || rm -f "$1"
    [ -s "$3" ] || rm -f "$3"
}
export -f render_page

# 1. The texts, as UTF-8: $WORK/text/SET/NAME; the set manlayout holds the pages as man lays
#    them out, whose indentation and aligned columns give the BK writers blank runs to write.
SETS=(man manlayout)
mkdir -p "$WORK/text/man" "$WORK/text/manlayout"
pages=$(find "$MANDIR" -type f \( -name '*.gz' -o -name '*.[0-9]' \) | sort)
[ "$MAX_PAGES" -gt 0 ] && pages=$(echo "$pages" | head -n "$MAX_PAGES")
echo "$pages" | awk -v dir="$WORK/text" 'NF { print dir "/man/p" NR; print $0; print dir "/manlayout/p" NR }' \
    | xargs -r -d '\n' -n 3 -P "$(nproc)" bash -c 'render_page "$1" "$2" "$3"' _
if [ -d "$FORTUNEDIR" ]; then
    fortunes=$(find "$FORTUNEDIR" -type f ! -name '*.dat' | sort)
    [ "$MAX_PAGES" -gt 0 ] && fortunes=$(echo "$fortunes" | head -n "$MAX_PAGES")
    mkdir -p "$WORK/text/fortune"
    n=0
    while IFS= read -r f; do
        [ -s "$f" ] || continue
        n=$((n + 1))
        cp "$f" "$WORK/text/fortune/f$n"
    done <<< "$fortunes"
    [ "$n" -gt 0 ] && SETS+=(fortune)
fi

# Cuts every file named on the command line (in a directory .../whole/) to the sizes, into the
# sibling directories named after them.
cut_sizes() {
    perl -e '
        my @sizes = grep { $_ ne "whole" } split / /, shift;
        for my $f (@ARGV) {
            open my $in, "<:raw", $f or die "$f: $!";
            local $/; my $d = <$in>;
            for my $size (@sizes) {
                (my $out = $f) =~ s{/whole/([^/]+)$}{/$size/$1};
                open my $o, ">:raw", $out or die "$out: $!";
                print $o substr($d, 0, $size);
            }
        }' "${SIZES[*]}" "$@"
}

# 2. The PC corpus: $WORK/pc/SET/ENCODING/SIZE/NAME.in.
for set in "${SETS[@]}"; do
    for enc in "${ENCODINGS[@]}"; do
        for size in "${SIZES[@]}"; do mkdir -p "$WORK/pc/$set/$enc/$size"; done
        for f in "$WORK/text/$set"/*; do
            encode "$enc" < "$f" > "$WORK/pc/$set/$enc/whole/$(basename "$f").in"
        done
        cut_sizes "$WORK/pc/$set/$enc/whole"/*.in
    done
done

# 3. The BK corpus: the writer's Vortex and Edasp files of the CP1251 texts, cut, then laid
#    out: $WORK/bk/SET/LAYOUT/SIZE/NAME.bk.
for set in "${SETS[@]}"; do
    base="$WORK/base/$set"
    for fmt in vortex edasp; do
        for size in "${SIZES[@]}"; do mkdir -p "$base/$fmt/$size"; done
    done
    cp "$WORK/pc/$set/cp1251/whole"/*.in "$base/"
    (cd "$base" && "$WRITER" -q -iw -ov -- *.in && "$WRITER" -q -iw -oe -- *.in) > /dev/null
    for f in "$base"/*.in; do
        name=$(basename "$f" .in)
        mv "$base/$name.vxt" "$base/vortex/whole/$name.bk"
        mv "$base/$name.edp" "$base/edasp/whole/$name.bk"
    done
    cut_sizes "$base"/vortex/whole/*.bk "$base"/edasp/whole/*.bk
    for layout in "${LAYOUTS[@]}"; do
        for size in "${SIZES[@]}"; do mkdir -p "$WORK/bk/$set/$layout/$size"; done
    done
    find "$base/vortex" "$base/edasp" -name '*.bk' -print0 | xargs -0 perl -e '
        sub slurp { open my $in, "<:raw", $_[0] or die "$_[0]: $!"; local $/; my $d = <$in>; $d }
        sub spit { open my $o, ">:raw", $_[0] or die "$_[0]: $!"; print $o $_[1] }
        # A tape head: load address 0o30000, then the length of the data, which a 16-bit
        # word limits to 65535 bytes (longer data is cut there).
        sub tape { my $d = substr($_[0], 0, 65535); pack("vv", 0x3000, length $d) . $d }
        # Attribute codes around words: a word of two or more capitals (BK set: E0..FF, A..Z)
        # between 14 and 10, every 25th other word between 11 and 10; then 0B up to the end
        # of the last 512-byte block.
        sub attr {
            my $n = 0;
            (my $d = $_[0]) =~ s{([^\x00-\x20]+)}{
                my $w = $1;
                $w =~ /^[\xE0-\xFFA-Z]{2,}$/ ? "\x14$w\x10" : ++$n % 25 == 0 ? "\x11$w\x10" : $w
            }ge;
            $d . "\x0B" x ((512 - length($d) % 512) % 512)
        }
        # Edasp as real disks hold it: blank runs and tabs spelled out, every line ending 00.
        sub zero {
            my ($out, $col, $run) = ("", 0, 0);
            for my $c (split //, $_[0]) {
                my $b = ord $c;
                if ($b >= 1 && $b <= 7) { $out .= " " x $b; $col += $b; next }
                if ($b == 9) { my $n = 8 - $col % 8; $out .= " " x $n; $col += $n; next }
                if ($b == 10) { $out .= "\x00"; $col = 0; next }
                $out .= $c; $col++;
            }
            $out .= "\x00" unless $out =~ /\x00\z/;
            $out
        }
        for my $f (@ARGV) {
            my ($set, $fmt, $size, $name) = (split m{/}, $f)[-4 .. -1];
            (my $bk = $f) =~ s{/base/\Q$set\E/\Q$fmt\E/.*$}{/bk/$set};
            my $d = slurp($f);
            my %out = $fmt eq "vortex"
                ? ("vortex" => $d, "vortex-tape" => tape($d), "vortex-attr" => attr($d),
                   "vortex-attr-tape" => tape(attr($d)))
                : ("edasp" => $d, "edasp-tape" => tape($d), "edasp-zero" => zero($d),
                   "edasp-zero-tape" => tape(zero($d)));
            spit("$bk/$_/$size/$name", $out{$_}) for keys %out;
            # Whether the writer wrote a blank run: without one an Edasp file is plain BK text.
            (my $n = $name) =~ s/\.bk$//;
            print "$set\t$size\t$n\t" . ($d =~ /[\x01-\x07]/ ? 1 : 0) . "\n" if $fmt eq "edasp";
        }' >> "$WORK/runs.tsv"
done

# 4. The verdicts: verdicts.tsv: corpus, set, kind (encoding or layout), size, name, verdict.
detect_dir() {   # $1: directory, $2: key columns
    (cd "$1" && "$SKRIB" --detect -- *) 2>/dev/null | awk -v key="$2" '
        { i = index($0, ": "); if (i) print key "\t" substr($0, 1, i - 1) "\t" substr($0, i + 2) }'
}
for set in "${SETS[@]}"; do
    for size in "${SIZES[@]}"; do
        for enc in "${ENCODINGS[@]}"; do
            detect_dir "$WORK/pc/$set/$enc/$size" "pc	$set	$enc	$size"
        done
        for layout in "${LAYOUTS[@]}"; do
            detect_dir "$WORK/bk/$set/$layout/$size" "bk	$set	$layout	$size"
        done
    done
done > "$WORK/verdicts.tsv"

# 5. The report.
echo "# BK editor files and PC texts under \`--detect\`"
echo
echo "Binary: \`$1\` (sha256 $(sha256sum "$SKRIB" | cut -c1-12)); BK files written by \`$WRITER\`;" \
     "command: \`$0 $*\`. Texts: $(ls "$WORK/text/man" | wc -l) manual pages (as prose and as laid out)," \
     "$(ls "$WORK/text/fortune" 2>/dev/null | wc -l) fortune files."
echo
awk -F'\t' -v SIZES="${SIZES[*]}" -v SETS="${SETS[*]}" -v LAYOUTS="${LAYOUTS[*]}" -v ENCS="${ENCODINGS[*]}" '
    FILENAME ~ /runs.tsv$/ { hasRun[$1, $2, $3] = $4; next }
    { n[$1, $3, $4]++; total[$1]++; ns[$1, $2, $3, $4]++
      if ($1 == "bk") {
          want = $3 ~ /^vortex/ ? "BK-VORTEX" : "BK-EDASP"
          name = $5; sub(/\.bk$/, "", name)
          if ($3 ~ /^edasp(-tape)?$/ && hasRun[$2, $4, name]) { nr[$2, $3, $4]++; if ($6 == want) gr[$2, $3, $4]++ }
          if ($6 == want) { good[$1, $3, $4]++; gs[$1, $2, $3, $4]++ }
          else if ($6 ~ /^BK-(VORTEX|EDASP)$/) other[$1, $3, $4]++
          else if (misses[$3, $4] < 3) { misses[$3, $4]++; missList = missList "| " $3 " | " $4 " | " $2 "/" $5 " | " $6 " |\n" }
          allGood += $6 == want; allN++
      } else if ($6 ~ /^BK-(VORTEX|EDASP)$/) {
          good[$1, $3, $4]++; bad++
          falseList = falseList "| " $3 " | " $4 " | " $2 "/" $5 " | " $6 " |\n"
      } }
    function pct(a, b) { return b ? sprintf("%.1f", 100 * a / b) : "-" }
    END {
        nSize = split(SIZES, size, " ")
        print "## BK files recognised as their format (percent; in brackets: taken for the other BK format)"
        print ""
        line = "| layout |"; sep = "|---|"
        for (i = 1; i <= nSize; i++) { line = line " " size[i] " |"; sep = sep "---|" }
        print line " from 99.5% on |"; print sep "---|"
        nLayout = split(LAYOUTS, layout, " ")
        for (l = 1; l <= nLayout; l++) {
            line = "| " layout[l] " |"; from = "-"
            for (i = 1; i <= nSize; i++) {
                k = "bk" SUBSEP layout[l] SUBSEP size[i]
                line = line " " pct(good[k], n[k]) (other[k] ? " (" other[k] ")" : "") " |"
            }
            for (i = nSize; i >= 1; i--) {
                k = "bk" SUBSEP layout[l] SUBSEP size[i]
                if (!n[k] || good[k] < 0.995 * n[k]) break
                from = size[i]
            }
            print line " " from " |"
        }
        print ""
        print "Files: " allN " BK files, " allGood " recognised (" pct(allGood, allN) "%)."
        nSet = split(SETS, set, " ")
        for (s = 1; s <= nSet; s++) {
            print ""
            print "### " set[s] ": percent recognised (Edasp: in brackets, of the files holding a blank run, and how many hold one)"
            print ""
            line = "| layout |"; sep = "|---|"
            for (i = 1; i <= nSize; i++) { line = line " " size[i] " |"; sep = sep "---|" }
            print line; print sep
            for (l = 1; l <= nLayout; l++) {
                line = "| " layout[l] " |"
                for (i = 1; i <= nSize; i++) {
                    k = "bk" SUBSEP set[s] SUBSEP layout[l] SUBSEP size[i]
                    r = set[s] SUBSEP layout[l] SUBSEP size[i]
                    line = line " " pct(gs[k], ns[k]) (layout[l] ~ /^edasp(-tape)?$/ ? " (" pct(gr[r], nr[r]) " of " (nr[r] + 0) ")" : "") " |"
                }
                print line
            }
        }
        print ""
        print "## PC texts taken for BK files (count of files)"
        print ""
        line = "| encoding |"; sep = "|---|"
        for (i = 1; i <= nSize; i++) { line = line " " size[i] " |"; sep = sep "---|" }
        print line; print sep
        nEnc = split(ENCS, enc, " ")
        for (e = 1; e <= nEnc; e++) {
            line = "| " enc[e] " |"
            for (i = 1; i <= nSize; i++) {
                k = "pc" SUBSEP enc[e] SUBSEP size[i]
                line = line " " (good[k] + 0) " of " (n[k] + 0) " |"
            }
            print line
        }
        print ""
        print "Files: " total["pc"] " PC texts, " (bad + 0) " taken for BK files."
        if (falseList != "") { print ""; print "| encoding | size | file | verdict |"; print "|---|---|---|---|"; printf "%s", falseList }
        if (missList != "") { print ""; print "Some BK files missed (up to 3 per layout and size):"; print ""
                              print "| layout | size | file | verdict |"; print "|---|---|---|---|"; printf "%s", missList }
    }' "$WORK/runs.tsv" "$WORK/verdicts.tsv"
# 6. The bare Edasp layout, whole files: whether -ia -o8 writes what -ie -o8 writes. A file read
#    as KOI8R has tab width 4, the Edasp reader's is 8: they differ where a file holds tab bytes.
echo
echo "## Bare Edasp files, whole: \`-ia -o8\` output byte-equal to \`-ie -o8\` output"
echo
echo "| set | equal | of the files with a blank run | of those without |"
echo "|---|---|---|---|"
for set in "${SETS[@]}"; do
    for m in a e; do
        rm -rf "$WORK/same-$m" && cp -r "$WORK/bk/$set/edasp/whole" "$WORK/same-$m"
        (cd "$WORK/same-$m" && "$SKRIB" -q -i$m -o8 -- *.bk > /dev/null 2>&1) || true
    done
    for f in "$WORK/same-e"/*.bk; do
        name=$(basename "$f" .bk)
        same=0; cmp -s "$WORK/same-a/$name.txt" "$WORK/same-e/$name.txt" && same=1
        echo "$same $(awk -F'\t' -v s="$set" -v n="$name" '$1 == s && $2 == "whole" && $3 == n { print $4 }' "$WORK/runs.tsv")"
    done | awk -v set="$set" '{ n[$2]++; eq[$2] += $1; all++; alleq += $1 }
        END { printf "| %s | %d of %d | %d of %d | %d of %d |\n", set, alleq, all, eq[1], n[1], eq[0], n[0] }'
done
echo
echo "Run time: $(( $(date +%s) - START )) s."
if [ -n "${BASELINE:-}" ]; then
    BASE=$(abs "$BASELINE")
    changed=0
    for set in "${SETS[@]}"; do
        for size in "${SIZES[@]}"; do
            for enc in "${ENCODINGS[@]}"; do
                d="$WORK/pc/$set/$enc/$size"
                n=$(diff <(cd "$d" && "$SKRIB" --detect -- * 2>&1) <(cd "$d" && "$BASE" --detect -- * 2>&1) | grep -c '^<' || true)
                changed=$((changed + n))
            done
        done
    done
    echo "PC texts whose verdict differs from \`$BASELINE\`'s: $changed."
    # The detection lines of -ia conversions too: --detect also names binary files, which an
    # earlier binary may not have done; the conversion's line is the encoding detector's alone.
    # Each directory is converted in a copy, so the outputs of one binary are not inputs of the
    # other.
    changed=0
    for set in "${SETS[@]}"; do
        for size in "${SIZES[@]}"; do
            for enc in "${ENCODINGS[@]}"; do
                lines() {   # $1: the binary, $2: its own copy (both run at once)
                    rm -rf "$2" && cp -r "$WORK/pc/$set/$enc/$size" "$2"
                    (cd "$2" && "$1" -ia -o8 -- *.in 2>/dev/null) || true
                }
                n=$(diff <(lines "$SKRIB" "$WORK/ia-new") <(lines "$BASE" "$WORK/ia-old") | grep -c '^<' || true)
                changed=$((changed + n))
            done
        done
    done
    echo "PC texts whose -ia detection line differs from \`$BASELINE\`'s: $changed."
fi
if [ -n "${KEEP:-}" ]; then cp "$WORK/verdicts.tsv" "$KEEP"; fi
