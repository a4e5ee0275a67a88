#!/usr/bin/env bash
# Export benchmarks: the converter against generated sample stores, next to the two
# references that bound it. See bench/README.md for what each measures.
#
#   bench/run-export-bench.sh [options] [throughput] [scaling] [noindex]
#
#   throughput   one store of 20,000 clippings: export and `cp -a` of the tree it produced;
#                time, files and megabytes written per second, peak memory
#   scaling      stores of 1,000, 5,000 and 50,000 clippings: export, `cp -a` of the tree,
#                and the sqlite3 shell's writefile() dump of every ZCONTENTS blob; checks
#                the speed and memory goals
#   noindex      stores without the index on ZPASTEBOARD.ZTRANSACTION, next to the same
#                stores with it: how the export time grows with the store
#   (no mode: all three)
#
# Options:
#   --build DIR    build folder holding the program and the sample tool (build-bench)
#   --work DIR     where stores, trees and results go (a new folder in TMPDIR); stores
#                  already there with the same options are used again
#   --runs N       rounds per store, at least 5 for the goals (5)
#   --sizes "N..." clipping counts of the scaling mode (1000 5000 50000)
#   --noindex-sizes "N..."  clipping counts of the noindex mode (1000 2000 4000)
#   --keep         keep the work folder
#
# Every round runs the commands of one store one after the other (alternating), each from
# a clean, synced destination, with warm caches; figures are medians over the rounds.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build-bench"
work=""
runs=5
sizes="1000 5000 50000"
noindex_sizes="1000 2000 4000"
keep=false
modes=()

while (($#)); do
    case "$1" in
        --build) build=$(cd "$2" && pwd); shift 2 ;;
        --work) mkdir -p "$2"; work=$(cd "$2" && pwd); keep=true; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --sizes) sizes=$2; shift 2 ;;
        --noindex-sizes) noindex_sizes=$2; shift 2 ;;
        --keep) keep=true; shift ;;
        throughput|scaling|noindex) modes+=("$1"); shift ;;
        -h|--help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
((${#modes[@]})) || modes=(throughput scaling noindex)

converter="$build/src/pastello-converter"
sample_tool="$build/tools/pastello-sample-store"
for tool in "$converter" "$sample_tool"; do
    [[ -x $tool ]] || { echo "missing $tool: build it first (see bench/README.md)" >&2; exit 2; }
done
command -v sqlite3 >/dev/null || { echo "the sqlite3 shell is needed" >&2; exit 2; }

if [[ -z $work ]]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/pastello-bench.XXXXXX")
fi
$keep || trap 'rm -rf "$work"' EXIT
results="$work/results.txt"

say() { printf '%s\n' "$*" | tee -a "$results"; }

# The sample store of $1 clippings, with the pasteboard index unless $2 is "noindex", in a
# home folder of its own; prints the home folder.
make_store() {
    local clippings=$1 index=$2
    local home="$work/stores/$clippings-$index/home"
    local folder="$home/Library/Application Support/Kestrion/Pastello"
    if [[ ! -f $folder/Pastello.pl5 ]]; then
        mkdir -p "$folder"
        local flags=(--clippings "$clippings")
        [[ $index == noindex ]] && flags+=(--no-pasteboard-index)
        "$sample_tool" "${flags[@]}" "$folder/Pastello.pl5" >/dev/null
    fi
    printf '%s' "$home"
}

store_file() { printf '%s' "$1/Library/Application Support/Kestrion/Pastello/Pastello.pl5"; }

# A fresh, empty folder at $1, with earlier writes flushed so that they do not slow the
# next measurement.
fresh() {
    rm -rf "$1"
    mkdir -p "$1"
    sync
}

# Runs a command and appends "<wall ms> <peak KB>" to the file $1.
measure() {
    local out=$1; shift
    local start end
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/rss" "$@"
    end=$EPOCHREALTIME
    local ms
    ms=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
    printf '%s %s\n' "$ms" "$(tail -n 1 "$work/rss")" >>"$out"
}

# The converter in the terminal back end (no display variables): a line to dismiss the
# message, then the folder.
# Measured itself, not through a shell; a run that reports a failure stops the benchmark.
measure_export() {
    local out=$1 home=$2 destination=$3
    local log="$work/export.log"
    measure "$out" env -u DISPLAY -u WAYLAND_DISPLAY "HOME=$home" "$converter" \
        < <(printf '\n%s\n' "$destination") >"$log" 2>&1
    if grep -q 'Export failed' "$log"; then
        cat "$log" >&2
        exit 1
    fi
}

median() {  # column $2 of file $1
    awk -v c="$2" '{ print $c }' "$1" | sort -n |
        awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Files, folders and bytes of a tree.
tree_files() { find "$1" -type f | wc -l; }
tree_folders() { find "$1" -mindepth 1 -type d | wc -l; }
tree_bytes() { find "$1" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'; }

largest_flavor() {
    sqlite3 -readonly "$(store_file "$1")" "SELECT coalesce(max(length(ZCONTENTS)), 0) FROM ZPASTEBOARD"
}

# Measures one store for $runs rounds; $3 lists the references to run next to the export
# (copy, dump). Leaves the timing files in $work/t/<label>.*
bench_store() {
    local label=$1 home=$2 references=$3
    local t="$work/t/$label"
    mkdir -p "$work/t"
    rm -f "$t".export "$t".copy "$t".dump
    local round
    for ((round = 1; round <= runs; round++)); do
        fresh "$work/out"
        measure_export "$t.export" "$home" "$work/out"
        if [[ $references == *copy* ]]; then
            fresh "$work/copy"
            measure "$t.copy" cp -a "$work/out/." "$work/copy"
        fi
        if [[ $references == *dump* ]]; then
            fresh "$work/dump"
            measure "$t.dump" sqlite3 -readonly "$(store_file "$home")" \
                "SELECT count(writefile('$work/dump/' || Z_PK, ZCONTENTS)) FROM ZPASTEBOARD" >/dev/null
        fi
    done
}

load() { cut -d' ' -f1-3 /proc/loadavg; }

throughput() {
    local clippings=20000
    say ""
    say "== Throughput: $clippings clippings (load $(load)) =="
    local home
    home=$(make_store "$clippings" index)
    bench_store throughput "$home" copy
    local t="$work/t/throughput"
    local files folders bytes ms copy_ms kb
    files=$(tree_files "$work/out")
    folders=$(tree_folders "$work/out")
    bytes=$(tree_bytes "$work/out")
    ms=$(median "$t.export" 1)
    kb=$(median "$t.export" 2)
    copy_ms=$(median "$t.copy" 1)
    say "tree: $files files, $folders folders, $(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB"
    say "$(awk -v ms="$ms" -v f="$files" -v b="$bytes" -v kb="$kb" -v c="$copy_ms" -v r="$runs" 'BEGIN {
        printf "export: %.2f s, %.0f files/s, %.1f MB/s, peak %.1f MB (median of %d)\n", ms / 1000, f / (ms / 1000), b / 1e6 / (ms / 1000), kb / 1024, r
        printf "cp -a of the tree: %.2f s; export / copy = %.2f", c / 1000, ms / c }')"
    say "load after: $(load)"
}

scaling() {
    say ""
    say "== Scaling: $sizes clippings, $runs rounds each (load $(load)) =="
    say "$(printf '%-9s %10s %10s %10s %8s %10s %10s %10s' clippings export_s copy_s dump_s exp/cp peak_MB goal_MB files)"
    local clippings home t
    declare -A export_ms peak_kb
    for clippings in $sizes; do
        home=$(make_store "$clippings" index)
        bench_store "scaling-$clippings" "$home" copy,dump
        t="$work/t/scaling-$clippings"
        export_ms[$clippings]=$(median "$t.export" 1)
        peak_kb[$clippings]=$(median "$t.export" 2)
        local largest goal
        largest=$(largest_flavor "$home")
        goal=$(awk -v l="$largest" 'BEGIN { printf "%.1f", 64 + 3 * l / 1048576 }')
        say "$(awk -v n="$clippings" -v e="${export_ms[$clippings]}" -v c="$(median "$t.copy" 1)" \
            -v d="$(median "$t.dump" 1)" -v k="${peak_kb[$clippings]}" -v g="$goal" -v f="$(tree_files "$work/out")" \
            'BEGIN { printf "%-9d %10.2f %10.2f %10.2f %8.2f %10.1f %10s %10d", n, e / 1000, c / 1000, d / 1000, e / c, k / 1024, g, f }')"
    done
    local list=($sizes)
    if ((${#list[@]} >= 2)); then
        local small=${list[-2]} big=${list[-1]} first=${list[0]}
        say "$(awk -v s="$small" -v b="$big" -v es="${export_ms[$small]}" -v eb="${export_ms[$big]}" \
            'BEGIN { printf "time %d / time %d = %.2f (goal at most %.1f)", b, s, eb / es, 11 * b / s / 10 }')"
        say "$(awk -v a="$first" -v b="$big" -v ka="${peak_kb[$first]}" -v kb="${peak_kb[$big]}" \
            'BEGIN { printf "peak %d / peak %d = %.3f (goal within 10%%)", b, a, kb / ka }')"
    fi
    say "load after: $(load)"
}

noindex() {
    say ""
    say "== No index on ZPASTEBOARD.ZTRANSACTION: $noindex_sizes clippings (load $(load)) =="
    say "$(printf '%-9s %12s %12s %8s' clippings indexed_s noindex_s ratio)"
    local clippings with without
    for clippings in $noindex_sizes; do
        with=$(make_store "$clippings" index)
        without=$(make_store "$clippings" noindex)
        bench_store "with-$clippings" "$with" ""
        bench_store "without-$clippings" "$without" ""
        say "$(awk -v n="$clippings" -v a="$(median "$work/t/with-$clippings.export" 1)" \
            -v b="$(median "$work/t/without-$clippings.export" 1)" \
            'BEGIN { printf "%-9d %12.2f %12.2f %8.1f", n, a / 1000, b / 1000, b / a }')"
    done
    say "load after: $(load)"
}

say "Pastello export benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, work folder $work"
for mode in "${modes[@]}"; do "$mode"; done
say ""
say "Results: $results"
