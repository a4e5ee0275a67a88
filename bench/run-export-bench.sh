#!/usr/bin/env bash
# Export benchmarks: the converter against generated sample stores, next to the references
# that bound it, ending with one table of goals. See bench/README.md for what each measures.
#
#   bench/run-export-bench.sh [options] [throughput] [scaling] [memory] [noindex] [translation]
#
#   throughput   one store of 20,000 clippings: export, `cp -a` and `tar -x` of the tree it
#                produced; time, files and megabytes written per second, peak memory
#   scaling      stores of 1,000 to 50,000 clippings: export, `cp -a` and `tar -x` of the
#                tree, and the sqlite3 shell's writefile() dump of every ZCONTENTS blob;
#                time against tar, growth with the store, peak memory
#   memory       stores with one big flavor each (a 50 MB and a 200 MB image, a 40 MB
#                text): peak memory against the largest file the export wrote
#   noindex      stores without the index on ZPASTEBOARD.ZTRANSACTION, next to the same
#                stores with it
#   translation  the plain-text translation micro-benchmark (plain-text-translation-bench)
#   (no mode: all five)
#
# Options:
#   --build DIR    build folder holding the sample tool and the micro-benchmark (build-bench);
#                  also the program's, unless --program is given
#   --program FILE the converter to measure (DIR/src/pastello-converter), e.g. an older build
#                  for "before" figures; the stores still come from this build's sample tool
#   --work DIR     where stores, trees and results go (a new folder in TMPDIR); stores
#                  already there with the same options are used again
#   --runs N       rounds per store, at least 5 for the goals (5)
#   --sizes "N..." clipping counts of the scaling mode (1000 5000 20000 50000)
#   --noindex-sizes "N..."  clipping counts of the noindex mode (20000)
#   --memory-clippings N    clippings beside the big flavor in the memory mode (1000)
#   --keep         keep the work folder
#
# Every round runs the commands of one store one after the other (alternating), each from
# a clean, synced destination, with warm caches; figures are medians over the rounds.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/common.sh
source "$repo/bench/common.sh"
build="$repo/build-bench"
converter=""
work=""
runs=5
sizes="1000 5000 20000 50000"
noindex_sizes="20000"
memory_clippings=1000
keep=false
modes=()

# The big flavors of the memory mode, as the sample tool's --big-flavor takes them: a 50 MB
# and a 200 MB image, and a 40 MB ASCII text (its UTF-16 translations are 80 MB each).
big_flavors="tiff=52428800 tiff=209715200 text=41943040"
# The sizes from which the export must beat `tar -x` of its tree.
tar_goal_from=20000

while (($#)); do
    case "$1" in
        --build) build=$(cd "$2" && pwd); shift 2 ;;
        --program) converter=$(realpath "$2"); shift 2 ;;
        --work) mkdir -p "$2"; work=$(cd "$2" && pwd); keep=true; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --sizes) sizes=$2; shift 2 ;;
        --noindex-sizes) noindex_sizes=$2; shift 2 ;;
        --memory-clippings) memory_clippings=$2; shift 2 ;;
        --keep) keep=true; shift ;;
        throughput|scaling|memory|noindex|translation) modes+=("$1"); shift ;;
        -h|--help) usage ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
((${#modes[@]})) || modes=(throughput scaling memory noindex translation)

[[ -n $converter ]] || converter="$build/src/pastello-converter"
sample_tool="$build/tools/pastello-sample-store"
translation_bench="$build/bench/plain-text-translation-bench"
need_built "$converter" "$sample_tool"
need_programs sqlite3

if [[ -z $work ]]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/pastello-bench.XXXXXX")
fi
$keep || trap 'rm -rf "$work"' EXIT
results="$work/results.txt"
goals="$work/goals.txt"
: >"$goals"

say() { printf '%s\n' "$*" | tee -a "$results"; }

# Records a row of the goal table: what, the figure, "<=" or ">=", the limit, the unit.
goal() {
    local what=$1 figure=$2 relation=$3 limit=$4 unit=${5:-}
    local verdict
    verdict=$(awk -v f="$figure" -v r="$relation" -v l="$limit" \
        'BEGIN { print ((r == "<=" ? f <= l : f >= l) ? "pass" : "FAIL") }')
    printf '%-46s %10s %2s %-10s %s\n' "$what" "$figure$unit" "$relation" "$limit$unit" "$verdict" >>"$goals"
}

# The sample store of $1 clippings in a home folder of its own; prints the home folder.
# $2 is "index", "noindex" (without the index on ZPASTEBOARD.ZTRANSACTION) or a big flavor
# (KIND=BYTES, added to a store with the index).
make_store() {
    local clippings=$1 variant=$2
    local home="$work/stores/$clippings-$variant/home"
    local folder="$home/Library/Application Support/Kestrion/Pastello"
    if [[ ! -f $folder/Pastello.pl5 ]]; then
        mkdir -p "$folder"
        local flags=(--clippings "$clippings")
        case $variant in
            noindex) flags+=(--no-pasteboard-index) ;;
            *=*) flags+=(--big-flavor "$variant") ;;
        esac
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

# Files, folders and bytes of a tree, and the size of its largest file.
tree_files() { find "$1" -type f | wc -l; }
tree_folders() { find "$1" -mindepth 1 -type d | wc -l; }
tree_bytes() { find "$1" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'; }
largest_file() { find "$1" -type f -printf '%s\n' | sort -n | tail -n 1; }

# The memory goal for a tree whose largest file has $1 bytes, in MB.
memory_goal_mb() { awk -v l="$1" 'BEGIN { printf "%.1f", 64 + 1.1 * l / 1048576 }'; }

# One round of one store: the export, then the references that $3 lists (copy, tar, dump),
# each appending to its timing file $work/t/<label>.*. Leaves the export's tree in
# $work/out. The archive that `tar -x` unpacks is made of the first round's tree, outside
# the timing.
bench_round() {
    local label=$1 home=$2 references=$3
    local t="$work/t/$label"
    fresh "$work/out"
    measure_export "$t.export" "$home" "$work/out"
    if [[ $references == *copy* ]]; then
        fresh "$work/copy"
        measure "$t.copy" cp -a "$work/out/." "$work/copy"
    fi
    if [[ $references == *tar* ]]; then
        [[ -f $work/tree.tar ]] || tar -cf "$work/tree.tar" -C "$work/out" .
        fresh "$work/untar"
        measure "$t.tar" tar -xf "$work/tree.tar" -C "$work/untar"
    fi
    if [[ $references == *dump* ]]; then
        fresh "$work/dump"
        measure "$t.dump" sqlite3 -readonly "$(store_file "$home")" \
            "SELECT count(writefile('$work/dump/' || Z_PK, ZCONTENTS)) FROM ZPASTEBOARD" >/dev/null
    fi
}

# Starts the timing files of a label afresh.
reset_timings() {
    mkdir -p "$work/t"
    rm -f "$work/t/$1".export "$work/t/$1".copy "$work/t/$1".tar "$work/t/$1".dump
}

# Removes what the references wrote (not the export's tree).
clean_references() { rm -rf "$work/copy" "$work/untar" "$work/dump" "$work/tree.tar"; }

# Measures one store for $runs rounds of bench_round.
bench_store() {
    local label=$1 home=$2 references=$3
    reset_timings "$label"
    local round
    for ((round = 1; round <= runs; round++)); do bench_round "$label" "$home" "$references"; done
    clean_references
}

load() { cut -d' ' -f1-3 /proc/loadavg; }

throughput() {
    local clippings=20000
    say ""
    say "== Throughput: $clippings clippings (load $(load)) =="
    local home
    home=$(make_store "$clippings" index)
    bench_store throughput "$home" copy,tar
    local t="$work/t/throughput"
    local files folders bytes ms copy_ms tar_ms kb
    files=$(tree_files "$work/out")
    folders=$(tree_folders "$work/out")
    bytes=$(tree_bytes "$work/out")
    ms=$(median "$t.export" 1)
    kb=$(median "$t.export" 2)
    copy_ms=$(median "$t.copy" 1)
    tar_ms=$(median "$t.tar" 1)
    say "tree: $files files, $folders folders, $(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB"
    say "$(awk -v ms="$ms" -v f="$files" -v b="$bytes" -v kb="$kb" -v c="$copy_ms" -v x="$tar_ms" -v r="$runs" 'BEGIN {
        printf "export: %.2f s, %.0f files/s, %.1f MB/s, peak %.1f MB (median of %d)\n", ms / 1000, f / (ms / 1000), b / 1e6 / (ms / 1000), kb / 1024, r
        printf "cp -a of the tree: %.2f s; export / copy = %.2f\n", c / 1000, ms / c
        printf "tar -x of the tree: %.2f s; export / tar = %.2f", x / 1000, ms / x }')"
    goal "throughput $clippings: export / tar -x" "$(awk -v a="$ms" -v b="$tar_ms" 'BEGIN { printf "%.2f", a / b }')" "<=" 0.90
    say "load after: $(load)"
}

scaling() {
    say ""
    say "== Scaling: $sizes clippings, $runs rounds each (load $(load)) =="
    say "$(printf '%-9s %9s %9s %9s %9s %7s %7s %9s %9s %8s' clippings export_s copy_s tar_s dump_s exp/cp exp/tar peak_MB goal_MB files)"
    local clippings home t
    declare -A export_ms peak_kb
    for clippings in $sizes; do
        home=$(make_store "$clippings" index)
        bench_store "scaling-$clippings" "$home" copy,tar,dump
        t="$work/t/scaling-$clippings"
        export_ms[$clippings]=$(median "$t.export" 1)
        peak_kb[$clippings]=$(median "$t.export" 2)
        local tar_ms memory_goal
        tar_ms=$(median "$t.tar" 1)
        memory_goal=$(memory_goal_mb "$(largest_file "$work/out")")
        say "$(awk -v n="$clippings" -v e="${export_ms[$clippings]}" -v c="$(median "$t.copy" 1)" \
            -v x="$tar_ms" -v d="$(median "$t.dump" 1)" -v k="${peak_kb[$clippings]}" \
            -v g="$memory_goal" -v f="$(tree_files "$work/out")" \
            'BEGIN { printf "%-9d %9.2f %9.2f %9.2f %9.2f %7.2f %7.2f %9.1f %9s %8d", n, e / 1000, c / 1000, x / 1000, d / 1000, e / c, e / x, k / 1024, g, f }')"
        if ((clippings >= tar_goal_from)); then
            goal "scaling $clippings: export / tar -x" \
                "$(awk -v a="${export_ms[$clippings]}" -v b="$tar_ms" 'BEGIN { printf "%.2f", a / b }')" "<=" 0.90
        fi
        goal "scaling $clippings: peak memory" \
            "$(awk -v k="${peak_kb[$clippings]}" 'BEGIN { printf "%.1f", k / 1024 }')" "<=" "$memory_goal" " MB"
    done
    rm -rf "$work/out"
    local list=($sizes)
    if ((${#list[@]} >= 2)); then
        local small=${list[-2]} big=${list[-1]} first=${list[0]}
        goal "time per clipping $big / $small" "$(awk -v es="${export_ms[$small]}" -v eb="${export_ms[$big]}" \
            -v s="$small" -v b="$big" 'BEGIN { printf "%.2f", (eb / b) / (es / s) }')" "<=" 1.10
        goal "peak memory $big / $first" \
            "$(awk -v ka="${peak_kb[$first]}" -v kb="${peak_kb[$big]}" 'BEGIN { printf "%.3f", kb / ka }')" "<=" 1.10
    fi
    say "load after: $(load)"
}

memory() {
    say ""
    say "== Memory: $memory_clippings clippings and one big flavor, $runs rounds each (load $(load)) =="
    say "$(printf '%-16s %9s %12s %9s %9s' big_flavor export_s largest_MB peak_MB goal_MB)"
    local big home t largest peak_mb memory_goal
    for big in $big_flavors; do
        home=$(make_store "$memory_clippings" "$big")
        bench_store "memory-$big" "$home" ""
        t="$work/t/memory-$big"
        largest=$(largest_file "$work/out")
        memory_goal=$(memory_goal_mb "$largest")
        peak_mb=$(awk -v k="$(median "$t.export" 2)" 'BEGIN { printf "%.1f", k / 1024 }')
        say "$(awk -v b="$big" -v e="$(median "$t.export" 1)" -v l="$largest" -v p="$peak_mb" -v g="$memory_goal" \
            'BEGIN { printf "%-16s %9.2f %12.1f %9s %9s", b, e / 1000, l / 1048576, p, g }')"
        goal "memory $big: peak" "$peak_mb" "<=" "$memory_goal" " MB"
        rm -rf "$work/out"
    done
    say "load after: $(load)"
}

noindex() {
    say ""
    say "== No index on ZPASTEBOARD.ZTRANSACTION: $noindex_sizes clippings, $runs rounds (load $(load)) =="
    say "$(printf '%-9s %12s %12s %8s' clippings indexed_s noindex_s ratio)"
    local clippings with without ratio
    for clippings in $noindex_sizes; do
        with=$(make_store "$clippings" index)
        without=$(make_store "$clippings" noindex)
        reset_timings "with-$clippings"
        reset_timings "without-$clippings"
        local round
        for ((round = 1; round <= runs; round++)); do
            bench_round "with-$clippings" "$with" ""
            bench_round "without-$clippings" "$without" ""
        done
        ratio=$(awk -v a="$(median "$work/t/with-$clippings.export" 1)" \
            -v b="$(median "$work/t/without-$clippings.export" 1)" 'BEGIN { printf "%.2f", b / a }')
        say "$(awk -v n="$clippings" -v a="$(median "$work/t/with-$clippings.export" 1)" \
            -v b="$(median "$work/t/without-$clippings.export" 1)" -v r="$ratio" \
            'BEGIN { printf "%-9d %12.2f %12.2f %8s", n, a / 1000, b / 1000, r }')"
        goal "noindex $clippings: time / indexed time" "$ratio" "<=" 1.50
    done
    rm -rf "$work/out"
    say "load after: $(load)"
}

# Google Benchmark's JSON holds one key a line; each benchmark's median over the
# repetitions is the entry whose name ends in "_median".
translation() {
    say ""
    say "== Plain-text translation (load $(load)) =="
    if [[ ! -x $translation_bench ]]; then
        say "skipped: $translation_bench is not built"
        return
    fi
    local json="$work/translation.json"
    "$translation_bench" --benchmark_format=json --benchmark_repetitions=$((runs > 5 ? runs : 5)) \
        --benchmark_report_aggregates_only=true >"$json"
    local name rate
    while read -r name rate; do
        say "$(printf '%-50s %10s MB/s' "$name" "$rate")"
        goal "translation $name" "$rate" ">=" 100 " MB/s"
    done < <(awk -F': ' '
        /"name":/ { gsub(/[",]/, "", $2); name = $2 }
        /"bytes_per_second":/ && name ~ /_median$/ {
            gsub(/,/, "", $2); sub(/_median$/, "", name); printf "%s %.1f\n", name, $2 / 1e6 }' "$json")
    say "load after: $(load)"
}

say "Pastello export benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, work folder $work"
say "program: $converter"
for mode in "${modes[@]}"; do "$mode"; done
say ""
say "== Goals (medians of $runs rounds) =="
say "$(printf '%-46s %10s %2s %-10s %s' goal figure '' limit result)"
while IFS= read -r row; do say "$row"; done <"$goals"
say ""
say "Results: $results"
