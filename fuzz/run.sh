#!/usr/bin/env bash
# fuzz/run.sh SECONDS [TARGET...]: builds the libFuzzer targets with clang and runs each one
# (or those named) for SECONDS. Exits non-zero when any target finds a crash, a leak, a
# timeout, an out-of-memory or a sanitizer report, or when the build fails.
#
#   SKRIB_FUZZ_BUILD   build directory (default: build-fuzz at the top of the tree)
#   SKRIB_FUZZ_LANES   how many targets run at once, 1 or 2 (default 1)
#   SKRIB_FUZZ_FLAGS   more libFuzzer flags, e.g. "-len_control=0" to try long inputs early
#
# Run-time corpora, logs and the inputs of findings go to fuzz/work/ (not committed); the
# committed seeds in fuzz/corpus/<target>/ are read, never written.
set -uo pipefail

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
    echo "usage: $0 SECONDS [TARGET...]" >&2
    exit 2
fi
seconds=$1
shift

fuzz_dir=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$fuzz_dir/.." && pwd)
build=${SKRIB_FUZZ_BUILD:-$root/build-fuzz}
lanes=${SKRIB_FUZZ_LANES:-1}
work=$fuzz_dir/work
all_targets=(fuzz_win_text fuzz_edasp fuzz_vortex fuzz_basic_asc fuzz_block_path)
all_targets+=(fuzz_disk_image fuzz_disk_write)
targets=("${all_targets[@]}")
[ $# -gt 0 ] && targets=("$@")

echo "== building the fuzz targets in $build"
cmake -S "$fuzz_dir" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null \
    && cmake --build "$build" -j2 || { echo "fuzz build failed" >&2; exit 1; }

mkdir -p "$work/artifacts" "$work/logs"
# The files each target converts live in one directory per run, removed at the end whatever
# happened (a crashing target cannot remove its own).
tmp_base=/dev/shm
[ -d "$tmp_base" ] && [ -w "$tmp_base" ] || tmp_base=${TMPDIR:-/tmp}
export SKRIB_FUZZ_TMP
SKRIB_FUZZ_TMP=$(mktemp -d "$tmp_base/skrib-fuzz-run.XXXXXX") || exit 1
trap 'rm -rf "$SKRIB_FUZZ_TMP"' EXIT

# One target: returns non-zero on any finding; prints one summary line.
run_target() {
    local target=$1
    local log=$work/logs/$target.log
    mkdir -p "$work/$target"
    local max_len=4096
    case $target in fuzz_disk_image|fuzz_disk_write) max_len=32768 ;; esac   # whole disk images
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/$target" "$work/$target" "$fuzz_dir/corpus/$target" \
        -dict="$fuzz_dir/skrib.dict" -max_total_time="$seconds" -timeout=10 -max_len="$max_len" \
        -rss_limit_mb=2048 -print_final_stats=1 ${SKRIB_FUZZ_FLAGS:-} \
        -artifact_prefix="$work/artifacts/$target-" >"$log" 2>&1
    local status=$?
    if [ $status -eq 0 ] && grep -qE 'runtime error:|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|skrib fuzz check failed' "$log"; then
        status=1
    fi
    local execs cov
    execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$')
    cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
    if [ $status -eq 0 ]; then
        echo "$target: clean, ${execs:-?} runs in ${seconds}s, ${cov:-no coverage line}"
    else
        echo "$target: FAILED (status $status), see $log:"
        grep -E 'ERROR:|runtime error:|skrib fuzz check failed|Test unit written' "$log" | head -5
    fi
    return $status
}

failed=0
running=0
for target in "${targets[@]}"; do
    if [ ! -x "$build/$target" ]; then
        echo "$target: no such target" >&2
        failed=1
        continue
    fi
    if [ "$lanes" -ge 2 ]; then
        run_target "$target" &
        running=$((running + 1))
        if [ $running -ge 2 ]; then
            wait -n || failed=1
            running=$((running - 1))
        fi
    else
        run_target "$target" || failed=1
    fi
done
while [ $running -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
exit $failed
