#!/usr/bin/env bash
# Builds the fuzzers and runs them side by side, or replays what they have found.
#
#   scripts/fuzz.sh [SECONDS] [NAME...]   fuzzes each for SECONDS (default 60), at most three at once
#   scripts/fuzz.sh --replay [NAME...]    runs each over its seeds and its findings, and fails if one still fails
#
# A corpus grows in build/fuzz/corpus/NAME, from fuzz/seeds/NAME. An input that fails is left in fuzz/findings/NAME:
# once it is mended, commit it there, and every replay runs it again.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=fuzz
if [[ ${1:-} == --replay ]]; then
    mode=replay
    shift
elif [[ ${1:-} =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
seconds=${seconds:-60}
names=("$@")
((${#names[@]})) || names=(tuning calls gpu_calls shader_cache)

scripts/packages.sh build test fuzz
# Warnings are the GCC builds' business; Clang's own would stop the fuzzers for no fault.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${names[@]/%/_fuzzer}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A request that runs this long counts as a hang.
common=(-timeout=30 -rss_limit_mb=4096 -print_final_stats=1)
# Room for long sequences of requests, and for the whole tuning document, from the start.
declare -A lengths=([calls]=2048 [gpu_calls]=2048 [tuning]=262144 [shader_cache]=65536)

# The shipped tuning document, as the tuning fuzzer takes a whole text, starts its corpus too.
generated=build/fuzz/seeds
for name in "${names[@]}"; do mkdir -p "$generated/$name"; done
mkdir -p "$generated/tuning"
{ printf '\x01'; cat data/tuning.xml; } >"$generated/tuning/shipped"

run() {
    local name=$1 program=build/fuzz/fuzz/${1}_fuzzer
    local findings=fuzz/findings/$name
    mkdir -p "$findings"
    if [[ $mode == replay ]]; then
        local inputs
        shopt -s nullglob
        inputs=(fuzz/seeds/"$name"/* "$generated/$name"/* "$findings"/*)
        shopt -u nullglob
        ((${#inputs[@]})) || return 0
        "$program" "${common[@]}" "${inputs[@]}"
    else
        local corpus=build/fuzz/corpus/$name seeds=()
        mkdir -p "$corpus"
        [[ -d fuzz/seeds/$name ]] && seeds=(fuzz/seeds/"$name")
        "$program" "${common[@]}" -max_len="${lengths[$name]}" -len_control=0 -max_total_time="$seconds" \
            -artifact_prefix="$findings/" "$corpus" ${seeds[@]+"${seeds[@]}"} "$generated/$name"
    fi
}

if [[ $mode == replay ]]; then
    for name in "${names[@]}"; do
        echo "== replaying $name"
        run "$name" 2>&1 | tail -n 3
    done
    exit 0
fi

mkdir -p build/fuzz/logs
pids=()
for name in "${names[@]}"; do
    while (($(jobs -rp | wc -l) >= 3)); do wait -n || true; done
    echo "== fuzzing $name for $seconds s, log in build/fuzz/logs/$name.log"
    run "$name" >"build/fuzz/logs/$name.log" 2>&1 &
    pids+=("$!:$name")
done
status=0
for entry in "${pids[@]}"; do
    if ! wait "${entry%%:*}"; then
        echo "== ${entry#*:} found a fault: see build/fuzz/logs/${entry#*:}.log and fuzz/findings/${entry#*:}"
        status=1
    fi
    grep -h -E '^stat::number_of_executed_units|^Done ' "build/fuzz/logs/${entry#*:}.log" | sed "s/^/   ${entry#*:}: /"
done
exit $status
