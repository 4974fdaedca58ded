#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) in the clang sanitize build (CMake preset `sanitize`,
# build-sanitize, the build of the sanitized tests too) and runs them from their committed seed
# corpora, side by side. Any crash, sanitizer report, leak, timeout or allocation over the limit
# fails the run; the inputs that did it are kept in build-sanitize/fuzz-artifacts/<target>/ (logs
# in build-sanitize/fuzz-logs/).
#
#   tools/run-fuzz.sh                          every target for 30 s (what CI runs)
#   tools/run-fuzz.sh --seconds 3600 state     one target for an hour
#   tools/run-fuzz.sh --seconds 3600 --jobs 3  all of them, three at a time
#   tools/run-fuzz.sh --seeds                  rewrites tests/fuzz/corpus from our writers
#
# Targets are named with or without the prefix vortan_fuzz_. New inputs a run finds go to
# build-sanitize/fuzz-corpus/<target>/ (kept between runs), never into the committed corpus;
# --work DIR puts corpus, logs and findings there instead (a long run beside a short one).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
seconds=30
jobs="$(nproc)"
build=1
seeds=0
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --jobs) jobs="$2"; shift 2 ;;
        --no-build) build=0; shift ;;
        --seeds) seeds=1; shift ;;
        --work) work="$2"; shift 2 ;;
        -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
        *) targets+=("vortan_fuzz_${1#vortan_fuzz_}"); shift ;;
    esac
done

# target, dictionary, RSS limit in MB (the target's fixed set-up plus room for one
# allocation at the 256 MB limit and the sanitizers' own memory).
table="
vortan_fuzz_zsf                 zsf         1024
vortan_fuzz_zmp                 zmp         1024
vortan_fuzz_zmp_names           zmp         1024
vortan_fuzz_zsc_import          zsc         1536
vortan_fuzz_pcg_import          pcg         1536
vortan_fuzz_patch_file          state       2048
vortan_fuzz_patch_header        state       2048
vortan_fuzz_favourites          favourites  2048
vortan_fuzz_state               state       2048
vortan_fuzz_global_settings     state       2048
vortan_fuzz_ui_settings         ui_settings 1024
vortan_fuzz_standalone_settings standalone  2048
"
if [ "${#targets[@]}" -eq 0 ]; then
    read -r -a targets <<<"$(awk 'NF { printf "%s ", $1 }' <<<"$table")"
fi
for t in "${targets[@]}"; do
    grep -q "^$t " <<<"$table" || { echo "no such fuzz target: $t" >&2; exit 2; }
done

out="$root/build-sanitize"
work="$(realpath -m "${work:-$out}")"
if [ "$build" = 1 ]; then
    # A folder configured before is kept as it is, unless it is not a clang build.
    if ! grep -qs '^CMAKE_CXX_COMPILER:.*clang' "$out/CMakeCache.txt"; then
        cmake --preset sanitize >/dev/null
    fi
    if [ "$seeds" = 1 ]; then
        cmake --build "$out" -j"$jobs" --target vortan_fuzz_seeds
    else
        cmake --build "$out" -j"$jobs" --target "${targets[@]}"
    fi
fi
if [ "$seeds" = 1 ]; then
    rm -rf tests/fuzz/corpus
    "$out/vortan_fuzz_seeds" tests/fuzz/corpus
    du -sh tests/fuzz/corpus/*
    exit 0
fi

export VORTAN_FUZZ_TMP="$work/fuzz-tmp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$work/fuzz-logs" "$VORTAN_FUZZ_TMP"

run_one() {
    local t="$1" dict rss
    read -r _ dict rss <<<"$(grep "^$t " <<<"$table")"
    mkdir -p "$work/fuzz-corpus/$t" "$work/fuzz-artifacts/$t"
    local rc=0
    "$out/$t" -max_total_time="$seconds" -malloc_limit_mb=256 -rss_limit_mb="$rss" -timeout=10 \
        -dict="$root/tests/fuzz/dict/$dict.dict" -artifact_prefix="$work/fuzz-artifacts/$t/" \
        -print_final_stats=1 "$work/fuzz-corpus/$t" "$root/tests/fuzz/corpus/$t" \
        >"$work/fuzz-logs/$t.log" 2>&1 || rc=$?
    echo "$rc" >"$work/fuzz-logs/$t.status"
}

echo "Fuzzing ${#targets[@]} target(s) for ${seconds} s each, ${jobs} at a time"
for t in "${targets[@]}"; do
    rm -f "$work/fuzz-logs/$t.status"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_one "$t" &
done
wait
failed=0

printf '%-32s %10s %8s %8s %8s  %s\n' target runs exec/s edges features result
for t in "${targets[@]}"; do
    log="$work/fuzz-logs/$t.log"
    result=ok
    rc="$(cat "$work/fuzz-logs/$t.status" 2>/dev/null || echo missing)"
    if [ "$rc" != 0 ]; then
        result="FAILED (exit $rc)"
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
    # A target that fails before its first input has no counts in its log.
    edges="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)"
    features="$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)"
    printf '%-32s %10s %8s %8s %8s  %s\n' "$t" "${runs:--}" "${speed:--}" "${edges:--}" "${features:--}" "$result"
    if [ "$result" != ok ]; then
        failed=1
        echo "---- $log (last 60 lines) ----"
        tail -n 60 "$log"
        echo "----"
    fi
done
exit "$failed"
