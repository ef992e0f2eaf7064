#!/usr/bin/env bash
# bench/run.sh: speed and peak memory of skrib against the tools a user would pick instead.
# Generates Russian prose (deterministic: the same bytes on every run), stores it in every
# encoding a conversion needs, times each conversion with hyperfine next to its peers in the
# same run and measures every command's peak memory with GNU time; prints a Markdown report.
#
# Usage: bench/run.sh SKRIB_BINARY [SIZE_MIB ...]      (sizes 1 8 64 by default)
#   A size is the text's length in characters: its CP1251 file holds that many MiB, cut at
#   the last line end before it; the UTF-8 file is about 1.8 times, the UTF-16LE one twice
#   as large. BENCH_DIR sets where the files go (/dev/shm by default, else TMPDIR or /tmp);
#   RUNS_SMALL (5) and RUNS_LARGE (3, for 64 MiB and up) set the timed runs per command,
#   after one warm-up run. BASELINE names an earlier skrib binary: the conversions that have no
#   other peer (those of the BK formats) are timed against it as "before".
#
# Peers: iconv (glibc) and uconv (ICU) convert the same bytes; uchardet names the encoding
# that `skrib -ia` detects. skrib writes CR LF line ends and, in UTF-8, a byte-order mark,
# which iconv and uconv do not: its output is larger by one byte per line (and 3 bytes).
set -euo pipefail
shopt -s inherit_errexit   # a failing step inside $(...) stops the run too

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 SKRIB_BINARY [SIZE_MIB ...]" >&2
    exit 2
fi
SKRIB=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
if [ -n "${BASELINE:-}" ]; then
    [ -x "$BASELINE" ] || { echo "$0: BASELINE $BASELINE is not an executable" >&2; exit 2; }
    BASELINE=$(cd "$(dirname "$BASELINE")" && pwd)/$(basename "$BASELINE")
fi
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(1 8 64)
RUNS_SMALL=${RUNS_SMALL:-5}
RUNS_LARGE=${RUNS_LARGE:-3}
for tool in hyperfine iconv uconv uchardet perl /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 2; }
done

if [ -z "${BENCH_DIR:-}" ]; then
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then BENCH_DIR=/dev/shm; else BENCH_DIR=${TMPDIR:-/tmp}; fi
fi
WORK=$(mktemp -d "$BENCH_DIR/skrib-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export LC_ALL=C.UTF-8

# Russian prose as UTF-8 on stdout until it holds $1 MiB of characters: paragraphs of
# sentences wrapped at 72 columns, opened by a tab, four blanks or nothing, blank lines
# between some, now and then a list behind tabs or a table of numbers. Only ASCII and the
# letters А..я (no ё), so that every encoding here, the BK set among them, holds it exactly.
generate_text() {
    perl - "$1" <<'PERL'
use strict; use warnings; use integer; use utf8;
binmode STDOUT, ':encoding(UTF-8)';
my $limit = $ARGV[0] * 1048576;
my $seed = 20240611;
sub rnd { $seed = ($seed * 1103515245 + 12345) % 2147483648; return ($seed >> 8) % $_[0]; }
my @w = qw(и в не на я быть он с что а по это она этот к но они мы как из у который то за свой
 весь год от так о для ты же все тот мочь вы человек такой его сказать только или еще бы себя один
 как уже до время если сам когда другой вот говорить наш мой знать стать при чтобы дело жизнь кто
 первый очень два день ее новый рука даже во со раз где там под можно ну какой после их работа без
 самый потом надо хотеть ли слово идти большой должен место иметь ничто то сейчас тут лицо каждый
 друг нет теперь ни глаз тоже тогда видеть вопрос через да здесь дом да потому сторона какой-то
 думать сделать страна жить чем мир об последний случай голова более делать что-то смотреть ребенок
 просто конечно сила российский конец перед несколько вид система всегда работать между три нет
 понять пойти часть спросить город дать также никто понимать получить отношение лишь второй именно
 вообще хороший ведь стоять совсем почему хотя оказаться общество деньги ничего нужно книга
 вода земля окно дорога утро вечер ночь солнце ветер река лес поле небо берег море письмо стол
 старый молодой тихий светлый темный высокий длинный короткий теплый холодный красный зеленый
 сидеть лежать бежать читать писать слушать отвечать помнить любить ждать верить искать находить
 медленно быстро тихо громко рядом далеко вместе снова опять иногда никогда сегодня завтра вчера
 объявление подъезд съесть объем щука щедрый щека ищет площадь товарищ еще цветок цена лицом
 улица отец фраза фонарь футбол физика эхо этаж этот эти поэт юг юность юмор юбка люди любовь
 жена жизни железный жаркий уже между шапка шум школа шаги хорошо чудо чувство учитель цифра хлеб
 хозяин художник большого новыми которых людям словами домах городе улице работы человека
 времени жизнью делами странах глазами руками окном дорогой вечером ночью солнцем ветра реки
 лесу полям небе берегу морю письма столом старым молодых тихой светлое темного высоких
 длинной короткую теплым холодной красного зеленым сидели лежала бежит читали пишет слушает
 ответил помнила любят ждем верили искали нашел поняли пошли спросила дали получили хорошего
 стояли оказалось общества денег книгу воды землю окна дороги утром вьюга бьется пьеса семья
 чья ружье обезьяна изъян отъезд въезд разъезд гуляет яблоко январь язык ясный ящик моя твоя
 своей заявление объяснить мягкий гибкий тонкий громкий жидкий ближе дальше выше ниже крепче
 взгляд вздох всходы встреча вспомнил здравствуй здание звезда зритель знакомый сквозь
 следующий сложный смешной снежный совершенно сразу ссора стекло струна сумрак сфера схема
 сцена считать сшить съезд сыграть тщательно тьма тяжелый убежать уважение угол удача ужин
 узкий указать уходить участие ученый ущерб фабрика фамилия февраль фигура фильм флаг фойе
 фрукт функция характер хватит хитрый хмурый ходить холм хоровод храбрый хруст худой хуже
 цапля царь цвет целый цемент церковь цирк цыган чай час чаща человек черный честь чистый
 чтение чулан шалаш шарф шахматы швея шелк шептать шило шишка шкаф шлем шоссе шрифт штраф шуба
 щенок щетка щипцы экран элемент энергия эпоха эра эскиз эта юноша юрист явление ягода якорь);
my @latin = qw(Windows Linux CP1251 UTF-8 KOI8 BASIC Vortex file.txt 2024 12 100 3.14 OK);
my @end = ('.', '.', '.', '.', '.', '.', '!', '?', ':', ';', '...');
my ($n, $pending, $out) = (0, 0, '');
while ($n < $limit) {
    my $kind = rnd(20);
    my @lines;
    if ($kind == 0) {
        for (1 .. 2 + rnd(5)) {
            my $s = '';
            $s .= ($s ? ' ' : '') . $w[rnd(scalar @w)] for 1 .. 2 + rnd(6);
            push @lines, "\t- $s;";
        }
    } elsif ($kind == 1) {
        for (1 .. 2 + rnd(4)) {
            push @lines, join("\t", $w[rnd(scalar @w)], rnd(1000), rnd(100000) . ',' . rnd(100));
        }
    } else {
        my $ind = rnd(4);
        my $line = $ind == 0 ? "\t" : $ind == 1 ? '' : '    ';
        my $col = $ind == 0 ? 4 : length $line;
        for my $s (1 .. 2 + rnd(6)) {
            my $words = 4 + rnd(13);
            for my $k (1 .. $words) {
                my $word = rnd(40) == 0 ? $latin[rnd(scalar @latin)] : $w[rnd(scalar @w)];
                $word = ucfirst $word if $k == 1;
                $word .= ',' if $k < $words && rnd(8) == 0;
                $word .= $end[rnd(scalar @end)] if $k == $words;
                if ($col > 0 && $col + 1 + length($word) > 72) {
                    push @lines, $line; $line = $word; $col = length $word;
                } else {
                    my $sep = ($col == 0 || $line =~ /[\t ]$/) ? '' : ' ';
                    $line .= $sep . $word; $col += length($sep) + length $word;
                }
            }
        }
        push @lines, $line;
    }
    push @lines, '' if rnd(5) < 3;
    my $para = join("\n", @lines) . "\n";
    $n += length $para;
    $pending += length $para;
    $out .= $para;
    if ($pending > 65536) { print $out; $out = ''; $pending = 0; }
}
print $out;
PERL
}

# The first $2 bytes of the file $1 up to its last line end.
cut_lines() { head -c "$2" "$1" | perl -0777 -pe 's/[^\n]*\z//'; }

MAX=0
for s in "${SIZES[@]}"; do [ "$s" -gt "$MAX" ] && MAX=$s; done
DATA=$WORK/data
mkdir -p "$DATA"
echo "generating $MAX MiB of text..." >&2
generate_text "$MAX" | iconv -f UTF-8 -t CP1251 > "$DATA/full.cp1251"
for s in "${SIZES[@]}"; do
    cut_lines "$DATA/full.cp1251" $((s * 1048576)) > "$DATA/w$s.cp1251"
    iconv -f CP1251 -t UTF-8 "$DATA/w$s.cp1251" > "$DATA/u$s.utf8"
    iconv -f CP1251 -t IBM866 "$DATA/w$s.cp1251" > "$DATA/o$s.cp866"
    iconv -f CP1251 -t KOI8-R "$DATA/w$s.cp1251" > "$DATA/k$s.koi8"
    { printf '\xff\xfe'; iconv -f CP1251 -t UTF-16LE "$DATA/w$s.cp1251"; } > "$DATA/u$s.utf16"
    # The BK files are skrib's own: a Vortex file and a BASIC ASC set of the same text.
    mkdir -p "$DATA/v$s" "$DATA/b$s"
    ln "$DATA/w$s.cp1251" "$DATA/v$s/t$s.cp1251"
    "$SKRIB" -iw -ov "$DATA/v$s/t$s.cp1251" >/dev/null
    ln "$DATA/w$s.cp1251" "$DATA/b$s/t$s.cp1251"
    "$SKRIB" -iw -ob "$DATA/b$s/t$s.cp1251" >/dev/null
done
rm -f "$DATA/full.cp1251"

# One directory per conversion and size, the input linked into it, so that every output lands
# beside its input and no two conversions share a file.
# conversion | skrib arguments | input | peer names and commands ({in} and {out} stand for files)
CONVERSIONS=(
    "W→8|-iw -o8|w.cp1251|iconv=iconv -f CP1251 -t UTF-8 -o {out} {in}|uconv=uconv -f windows-1251 -t UTF-8 -o {out} {in}"
    "8→W|-iu -ow|u.utf8|iconv=iconv -f UTF-8 -t CP1251 -o {out} {in}|uconv=uconv -f UTF-8 -t windows-1251 -o {out} {in}"
    "O→8|-io -o8|o.cp866|iconv=iconv -f IBM866 -t UTF-8 -o {out} {in}|uconv=uconv -f ibm-866 -t UTF-8 -o {out} {in}"
    "K→8|-ik -o8|k.koi8|iconv=iconv -f KOI8-R -t UTF-8 -o {out} {in}|uconv=uconv -f KOI8-R -t UTF-8 -o {out} {in}"
    "U→8|-iu -o8|u.utf16|iconv=iconv -f UTF-16 -t UTF-8 -o {out} {in}|uconv=uconv -f UTF-16 -t UTF-8 -o {out} {in}"
    "8→U|-ia -ou|u.utf8|iconv=iconv -f UTF-8 -t UTF-16LE -o {out} {in}|uconv=uconv -f UTF-8 -t UTF-16LE -o {out} {in}"
    "A→8|-ia -o8|a.cp1251|uchardet+iconv=sh -c 'iconv -f \"\$(uchardet {in})\" -t UTF-8 -o {out} {in}'|uchardet=uchardet {in}"
    "W→E|-iw -oe|w.cp1251"
    "W→V|-iw -ov|w.cp1251"
    "V→W|-iv -ow|t.vxt"
    "W→B|-iw -ob|w.cp1251"
    "B→W|-ib -ow|t     .ASC.bin"
)

# Links the input of conversion $1 at size $2 into its directory; prints its path.
link_input() {
    local dir=$WORK/run/$3/$2 src
    mkdir -p "$dir"
    case $1 in
        t.vxt)            src=$DATA/v$2/t$2.vxt ;;
        "t     .ASC.bin") cp -al "$DATA/b$2/." "$dir/"   # links: too many names for ln
                          printf '%s/%-6s.ASC.bin\n' "$dir" "t$2"; return ;;   # six characters
        a.cp1251)         src=$DATA/w$2.cp1251 ;;
        *.utf8|*.utf16)   src=$DATA/${1%%.*}$2.${1#*.} ;;
        *)                src=$DATA/${1%%.*}$2.${1#*.} ;;
    esac
    ln "$src" "$dir/in.${1#*.}"
    echo "$dir/in.${1#*.}"
}

# Peak resident set size of a command, in KiB.
peak_kib() { /usr/bin/time -f '%M' -o "$WORK/rss" "$@" >/dev/null 2>&1; cat "$WORK/rss"; }

RESULTS=$WORK/results
mkdir -p "$RESULTS"
n=0
for s in "${SIZES[@]}"; do
    runs=$RUNS_SMALL
    if [ "$s" -ge 64 ]; then runs=$RUNS_LARGE; fi
    for conv in "${CONVERSIONS[@]}"; do
        IFS='|' read -r name args input peers <<<"$conv"
        if [ -z "${peers:-}" ] && [ -n "${BASELINE:-}" ]; then
            peers="before=$BASELINE $args {in}"
        fi
        n=$((n + 1))
        echo "[$s MiB] $name" >&2
        in=$(link_input "$input" "$s" "$n")
        dir=$(dirname "$in")
        cmds=(-n skrib "$SKRIB $args '$in'")
        memcmds=("skrib|$SKRIB $args '$in'")
        IFS='|' read -r -a peerlist <<<"${peers:-}"
        for peer in "${peerlist[@]}"; do
            [ -n "$peer" ] || continue
            pname=${peer%%=*}
            pcmd=${peer#*=}
            pcmd=${pcmd//\{in\}/\'$in\'}
            pcmd=${pcmd//\{out\}/\'$dir/peer.out\'}
            cmds+=(-n "$pname" "$pcmd")
            memcmds+=("$pname|$pcmd")
        done
        # The warm-up run creates the outputs: every timed run replaces them, as a user's
        # second conversion of a file would.
        hyperfine -N --style none --warmup 1 --runs "$runs" \
            --export-json "$RESULTS/$n.json" "${cmds[@]}" >/dev/null
        for m in "${memcmds[@]}"; do
            eval "set -- ${m#*|}"
            echo "$name|$s|${m%%|*}|$(peak_kib "$@")" >> "$RESULTS/rss.txt"
        done
        echo "$name|$s|$n" >> "$RESULTS/index.txt"
        rm -rf "$dir"
    done
done

# Machine line: CPU, cores, memory, system, and the compiler named in the binary.
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
mem=$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)
os=$( (. /etc/os-release && echo "$PRETTY_NAME") 2>/dev/null || uname -s)
cc=$(readelf -p .comment "$SKRIB" 2>/dev/null | grep -o 'GCC: .*\|clang version [^ ]*' | head -1)
build=$(grep -s '^CMAKE_BUILD_TYPE:' "$(dirname "$SKRIB")/CMakeCache.txt" | cut -d= -f2)
echo "## $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "Machine: $cpu, $(nproc) cores, $mem, $os, $(uname -r); skrib built by ${cc:-an unknown compiler}${build:+, CMAKE_BUILD_TYPE=$build}."
echo "Peers: $(iconv --version | head -1), uconv $(uconv --version | sed -n 's/.*ICU \([0-9.]*\).*/ICU \1/p'), uchardet $(dpkg-query -W -f '${Version}' uchardet 2>/dev/null || echo '?')."
echo "Command: \`bench/run.sh $(basename "$(dirname "$SKRIB")")/$(basename "$SKRIB") ${SIZES[*]}\` (files in $BENCH_DIR; after 1 warm-up run, $RUNS_SMALL timed runs below 64 MiB, $RUNS_LARGE from 64 MiB)."
echo
perl -MJSON::PP -e '
    use strict; use warnings;
    my ($dir) = @ARGV;
    my (%rss, @rows, %time, %cpu);
    open my $r, "<", "$dir/rss.txt" or die;
    while (<$r>) { chomp; my ($c, $s, $t, $k) = split /\|/; $rss{"$c|$s|$t"} = $k; }
    open my $i, "<", "$dir/index.txt" or die;
    while (<$i>) {
        chomp; my ($c, $s, $n) = split /\|/;
        local $/; open my $j, "<", "$dir/$n.json" or die; my $d = decode_json(<$j>);
        my @tools;
        for my $res (@{$d->{results}}) {
            my @t = sort { $a <=> $b } @{$res->{times}};
            my $med = @t % 2 ? $t[$#t / 2] : ($t[@t / 2 - 1] + $t[@t / 2]) / 2;
            push @tools, [$res->{command}, $med];
            $time{"$c|$s|$res->{command}"} = $med;
            $cpu{"$c|$s|$res->{command}"} = $res->{user} + $res->{system};
        }
        push @rows, [$c, $s, \@tools];
    }
    sub mib { my $k = shift; return defined $k && $k ne "" ? sprintf("%.1f", $k / 1024) : "?" }
    sub sec { my $t = shift; return $t < 10 ? sprintf("%.3f", $t) : sprintf("%.1f", $t) }
    print "Median wall time in seconds; ratio = skrib / peer (below 1: skrib is faster); peak RSS in MiB.\n\n";
    print "| conversion | MiB | skrib s | skrib RSS | peer | peer s | skrib/peer | peer RSS | peer 2 | peer 2 s | skrib/peer 2 | peer 2 RSS |\n";
    print "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for my $row (@rows) {
        my ($c, $s, $tools) = @$row;
        my ($skrib, @peers) = @$tools;
        my @cells = ($c, $s, sec($skrib->[1]), mib($rss{"$c|$s|skrib"}));
        for my $k (0, 1) {
            if (my $p = $peers[$k]) {
                push @cells, $p->[0], sec($p->[1]), sprintf("%.2f", $skrib->[1] / $p->[1]),
                             mib($rss{"$c|$s|$p->[0]"});
            } else { push @cells, ("") x 4; }
        }
        print "| ", join(" | ", @cells), " |\n";
    }
    my @sizes = do { my %seen; grep { !$seen{$_}++ } map { $_->[1] } @rows };
    if (grep({ $_ == 8 } @sizes) && grep({ $_ == 64 } @sizes)) {
        print "\nGrowth from 8 MiB to 64 MiB, time at 64 / time at 8 (8 would be exactly linear; goal for",
              " skrib: at most 8.8), of the median wall time and of the mean CPU time (user + system),",
              " which other jobs on the machine disturb less:\n\n";
        print "| conversion | skrib wall | skrib CPU | peer wall | peer 2 wall |\n|---|---|---|---|---|\n";
        for my $row (grep { $_->[1] == 8 } @rows) {
            my ($c, undef, $tools) = @$row;
            my $growth = sub {
                my ($h, $t) = @_;
                my ($a, $b) = ($h->{"$c|8|$t"}, $h->{"$c|64|$t"});
                return defined $a && defined $b && $a > 0 ? sprintf("%.2f", $b / $a) : "";
            };
            my @cells = ($c, $growth->(\%time, "skrib"), $growth->(\%cpu, "skrib"));
            for my $t (@$tools[1 .. $#$tools]) {
                my $g = $growth->(\%time, $t->[0]);
                push @cells, $g eq "" ? "" : "$g ($t->[0])";
            }
            push @cells, "" while @cells < 5;
            print "| ", join(" | ", @cells), " |\n";
        }
    }
' "$RESULTS"
