#!/usr/bin/env bash
# bench/pairs.sh: the text rows against iconv, as ratios taken pair by pair: each round runs
# iconv and every skrib binary given on the same input one after the other (the order turning
# from round to round), and a row's figure is the median over the rounds of iconv's time over
# skrib's (above 1: skrib is faster). On a shared machine a ratio within one round is steadier
# than times of separate runs.
#
# Usage: bench/pairs.sh SIZE_MIB ROUNDS SKRIB_BINARY [SKRIB_BINARY ...]
#   The text is bench/run.sh's Russian prose, cut at SIZE_MIB MiB of characters. SKRIB_KERNELS,
#   if set, is passed to every skrib run. BENCH_DIR sets where the files go (/dev/shm by default).
#   The BK rows (W→E, W→V, V→W, E→W) have iconv's CP1251 → KOI8-R of the same text as their peer.
set -euo pipefail
shopt -s inherit_errexit

if [ $# -lt 3 ]; then
    echo "usage: $0 SIZE_MIB ROUNDS SKRIB_BINARY [SKRIB_BINARY ...]" >&2
    exit 2
fi
SIZE=$1
ROUNDS=$2
shift 2
BINARIES=()
for b in "$@"; do
    [ -x "$b" ] || { echo "$0: $b is not an executable" >&2; exit 2; }
    BINARIES+=("$(realpath "$b")")
done
for tool in iconv perl; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 2; }
done
HERE=$(cd "$(dirname "$0")" && pwd)
BENCH_DIR=${BENCH_DIR:-/dev/shm}
WORK=$(mktemp -d "$BENCH_DIR/skrib-pairs.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export LC_ALL=C.UTF-8

# The text generator of bench/run.sh, so that both measure the same prose.
eval "$(sed -n '/^generate_text() {/,/^PERL$/p' "$HERE/run.sh"; echo '}')"

DATA=$WORK/data
mkdir -p "$DATA"
echo "generating $SIZE MiB of text..." >&2
generate_text "$SIZE" | iconv -f UTF-8 -t CP1251 | head -c $((SIZE * 1048576)) \
    | perl -0777 -pe 's/[^\n]*\z//' > "$DATA/w.cp1251"
iconv -f CP1251 -t UTF-8 "$DATA/w.cp1251" > "$DATA/u.utf8"
iconv -f CP1251 -t IBM866 "$DATA/w.cp1251" > "$DATA/o.cp866"
iconv -f CP1251 -t KOI8-R "$DATA/w.cp1251" > "$DATA/k.koi8"
iconv -f CP1251 -t UTF-16LE "$DATA/w.cp1251" > "$DATA/n.utf16"
{ printf '\xff\xfe'; cat "$DATA/n.utf16"; } > "$DATA/u.utf16"
mkdir -p "$DATA/bk"
ln "$DATA/w.cp1251" "$DATA/bk/t.cp1251"
"${BINARIES[0]}" -iw -ov "$DATA/bk/t.cp1251" >/dev/null
"${BINARIES[0]}" -iw -oe "$DATA/bk/t.cp1251" >/dev/null
EDASP=$(cd "$DATA/bk" && ls | grep -v -e '\.cp1251$' -e '\.vxt$' | head -1)
[ -n "$EDASP" ] || { echo "$0: no Edasp file was written" >&2; exit 1; }

# name | skrib arguments | input | iconv's arguments
ROWS=(
    "W→8|-iw -o8|w.cp1251|-f CP1251 -t UTF-8"
    "8→W|-iu -ow|u.utf8|-f UTF-8 -t CP1251"
    "O→8|-io -o8|o.cp866|-f IBM866 -t UTF-8"
    "K→8|-ik -o8|k.koi8|-f KOI8-R -t UTF-8"
    "R→8|-ir -o8|k.koi8|-f KOI8-R -t UTF-8"
    "U→8 mark|-iu -o8|u.utf16|-f UTF-16 -t UTF-8"
    "U→8 no mark|-iu -o8|n.utf16|-f UTF-16LE -t UTF-8"
    "8→U|-ia -ou|u.utf8|-f UTF-8 -t UTF-16LE"
    "W→U|-iw -ou|w.cp1251|-f CP1251 -t UTF-16LE"
    "W→E|-iw -oe|w.cp1251|-f CP1251 -t KOI8-R"
    "W→V|-iw -ov|w.cp1251|-f CP1251 -t KOI8-R"
    "V→W|-iv -ow|bk/t.vxt|-f CP1251 -t KOI8-R"
    "E→W|-ie -ow|bk/$EDASP|-f CP1251 -t KOI8-R"
)
# The BK rows' peer converts the Windows text the BK file holds.
peer_input() { case $1 in bk/*) echo w.cp1251 ;; *) echo "$1" ;; esac; }

for row in "${ROWS[@]}"; do
    IFS='|' read -r _ _ input _ <<<"$row"
    echo "$row|$(peer_input "$input")"
done > "$WORK/rows.txt"
perl -MTime::HiRes=time -e '
    use strict; use warnings;
    my ($data, $work, $rounds, @bins) = @ARGV;
    my $nbin = @bins;
    open my $f, "<", "$work/rows.txt" or die;
    my @rows = map { chomp; [split /\|/] } <$f>;
    my %ratio;
    # One directory per row and command, the input linked into it.
    for my $r (0 .. $#rows) {
        for my $c (0 .. $nbin) {
            my $dir = "$work/run/$r/$c";
            system("mkdir", "-p", $dir) == 0 or die;
            my ($in, $peer) = ($rows[$r][2], $rows[$r][4]);
            link("$data/" . ($c == $nbin ? $peer : $in), "$dir/in") or die "$dir: $!";
        }
    }
    sub run_timed {
        my (@cmd) = @_;
        my $t = time;
        my $pid = fork // die;
        if (!$pid) {
            open STDOUT, ">", "/dev/null"; open STDERR, ">", "/dev/null";
            exec @cmd or exit 127;
        }
        waitpid($pid, 0);
        die "@cmd failed\n" if $? != 0;
        return time - $t;
    }
    for my $round (0 .. $rounds) {             # round 0 warms up and is not counted
        for my $r (0 .. $#rows) {
            my ($name, $args, undef, $iconv) = @{$rows[$r]};
            my @order = map { ($_ + $round) % ($nbin + 1) } 0 .. $nbin;
            my %t;
            for my $c (@order) {
                my $dir = "$work/run/$r/$c";
                $t{$c} = $c == $nbin
                    ? run_timed("iconv", split(/ /, $iconv), "-o", "$dir/out", "$dir/in")
                    : run_timed($bins[$c], split(/ /, $args), "$dir/in");
            }
            next if $round == 0;
            push @{$ratio{$r}{$_}}, $t{$nbin} / $t{$_} for 0 .. $nbin - 1;
            push @{$ratio{$r}{iconv}}, $t{$nbin};
        }
    }
    sub median { my @s = sort { $a <=> $b } @_; return @s % 2 ? $s[$#s / 2] : ($s[@s / 2 - 1] + $s[@s / 2]) / 2 }
    print "| row | iconv s | ", join(" | ", map { "× iconv, binary " . ($_ + 1) } 0 .. $nbin - 1), " |\n";
    print "|---|---|", "---|" x $nbin, "\n";
    for my $r (0 .. $#rows) {
        printf "| %s | %.3f | %s |\n", $rows[$r][0], median(@{$ratio{$r}{iconv}}),
            join(" | ", map { sprintf "%.2f", median(@{$ratio{$r}{$_}}) } 0 .. $nbin - 1);
    }
' "$DATA" "$WORK" "$ROUNDS" "${BINARIES[@]}"
