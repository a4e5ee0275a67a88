#!/usr/bin/env bash
# The index's benchmarks: what `--index` adds to an export, and its memory.
#
#   bench/run-index-bench.sh [options] [cost] [memory]
#
#   cost     one sample store of 20,000 clippings (real TIFF and PNG pictures among them):
#            `STORE -o FOLDER` and `STORE -o FOLDER --index` in alternation, each from a
#            clean, synced folder; medians over the rounds. Goal: --index costs at most
#            1.3x the export alone, thumbnails included.
#   memory   stores of 1,000 clippings with one big flavor each (a 50 MB image, a 40 MB
#            text, whose UTF-16 translations are 80 MB): peak memory of `--index` against
#            64 MB + 1.1x the largest file of the tree.
#   (no mode: both)
#
# Options:
#   --build DIR    build folder with pastello-converter and pastello-sample-store (build)
#   --work DIR     where stores and trees go (a new folder in TMPDIR, removed at the end)
#   --runs N       rounds of the cost mode (5)
#   --clippings N  clippings of the cost mode's store (20000)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/common.sh
source "$repo/bench/common.sh"
build="$repo/build"
work=""
runs=5
clippings=20000
modes=()
while (($#)); do
    case "$1" in
        --build) build=$(cd "$2" && pwd); shift 2 ;;
        --work) mkdir -p "$2"; work=$(cd "$2" && pwd); shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --clippings) clippings=$2; shift 2 ;;
        cost|memory) modes+=("$1"); shift ;;
        -h|--help) usage ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
((${#modes[@]})) || modes=(cost memory)

converter="$build/src/pastello-converter"
sample_tool="$build/tools/pastello-sample-store"
need_built "$converter" "$sample_tool"
if [[ -z $work ]]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/pastello-index-bench.XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi
goals="$work/goals.txt"
: >"$goals"

goal() {  # what, figure, "<=", limit, unit
    local verdict
    verdict=$(awk -v f="$2" -v l="$4" 'BEGIN { print (f <= l ? "pass" : "FAIL") }')
    printf '%-44s %10s %2s %-10s %s\n' "$1" "$2$5" "$3" "$4$5" "$verdict" >>"$goals"
}

# Runs the converter with arguments $2..., appending "<wall ms> <peak KB>" to the file $1.
measure() {
    local out=$1; shift
    local start end
    start=$EPOCHREALTIME
    if ! /usr/bin/time -f '%M' -o "$work/rss" "$converter" "$@" >"$work/run.log" 2>&1; then
        cat "$work/run.log" >&2
        exit 1
    fi
    end=$EPOCHREALTIME
    printf '%s %s\n' "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) * 1000 }')" \
        "$(tail -n 1 "$work/rss")" >>"$out"
}

median() {  # column $2 of file $1
    awk -v c="$2" '{ print $c }' "$1" | sort -n |
        awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

fresh() { rm -rf "$1"; mkdir -p "$1"; sync; }

store() {  # clippings [big flavor KIND=BYTES]; prints the store's path
    local path="$work/stores/$1${2:+-$2}.pl5"
    if [[ ! -f $path ]]; then
        mkdir -p "$work/stores"
        "$sample_tool" --clippings "$1" ${2:+--big-flavor "$2"} "$path" >/dev/null
    fi
    printf '%s' "$path"
}

cost() {
    local s
    s=$(store "$clippings")
    rm -f "$work/export.t" "$work/index.t"
    for ((round = 1; round <= runs; round++)); do
        fresh "$work/out"
        measure "$work/export.t" "$s" -o "$work/out" -q
        fresh "$work/out"
        measure "$work/index.t" "$s" -o "$work/out" -q --index
    done
    local export_ms index_ms ratio thumbnails
    export_ms=$(median "$work/export.t" 1)
    index_ms=$(median "$work/index.t" 1)
    ratio=$(awk -v a="$index_ms" -v b="$export_ms" 'BEGIN { printf "%.2f", a / b }')
    thumbnails=$(find "$work/out/index-files/thumbnails" -type f | wc -l)
    echo "cost: $clippings clippings, $runs rounds, $thumbnails thumbnails"
    echo "  export alone     ${export_ms} ms, peak $(($(median "$work/export.t" 2) / 1024)) MB"
    echo "  export + index   ${index_ms} ms, peak $(($(median "$work/index.t" 2) / 1024)) MB"
    goal "--index / export alone ($clippings clippings)" "$ratio" "<=" "1.3" "x"
}

memory() {
    local big s largest peak_mb goal_mb
    for big in tiff=52428800 text=41943040; do
        s=$(store 1000 "$big")
        fresh "$work/out"
        rm -f "$work/memory.t"
        measure "$work/memory.t" "$s" -o "$work/out" -q --index
        largest=$(find "$work/out" -type f -printf '%s\n' | sort -n | tail -n 1)
        peak_mb=$(awk '{ printf "%.1f", $2 / 1024 }' "$work/memory.t")
        goal_mb=$(awk -v l="$largest" 'BEGIN { printf "%.1f", 64 + 1.1 * l / 1048576 }')
        echo "memory: big flavor $big: largest file $((largest / 1048576)) MB, peak ${peak_mb} MB"
        goal "peak memory of --index, big $big" "$peak_mb" "<=" "$goal_mb" " MB"
    done
}

for mode in "${modes[@]}"; do "$mode"; done
echo
printf '%-44s %10s %2s %-10s %s\n' goal figure "" limit verdict
cat "$goals"
