#!/usr/bin/env bash
# Stop benchmark: the time from a Ctrl+C (SIGINT) to the converter's exit, wherever the export
# is, ending with one table of goals. See bench/README.md.
#
#   bench/run-stop-bench.sh [options]
#
#   between    a store of 20,000 clippings of the default mix, stopped once its export has
#              written clippings: the stop comes between two small clippings
#   statement  the same store with ZTRANSACTION a view that never gives a row (a recursive
#              CTE that counts on forever), stopped a second after the export began: the stop
#              comes inside one SQLite statement
#   huge       a store whose one clipping is a 300 MB text (its translations are 1.2 GB
#              more), stopped a second after its folder appeared: the stop comes inside one
#              clipping being read, translated and written
#
# Options:
#   --build DIR    build folder holding the sample tool (build-bench); also the program's,
#                  unless --program is given
#   --program FILE the converter to measure (DIR/src/pastello-converter)
#   --work DIR     where stores and trees go (a new folder in TMPDIR); stores already there
#                  are used again
#   --runs N       stops per case (5)
#   --keep         keep the work folder
#
# Every run exports with -o into an empty, synced folder and is stopped with one SIGINT; it
# must end with exit code 130 and "Export stopped" on standard error.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/common.sh
source "$repo/bench/common.sh"
build="$repo/build-bench"
converter=""
work=""
runs=5
keep=false

while (($#)); do
    case "$1" in
        --build) build=$(cd "$2" && pwd); shift 2 ;;
        --program) converter=$(realpath "$2"); shift 2 ;;
        --work) mkdir -p "$2"; work=$(cd "$2" && pwd); keep=true; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --keep) keep=true; shift ;;
        -h|--help) usage ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done

[[ -n $converter ]] || converter="$build/src/pastello-converter"
sample_tool="$build/tools/pastello-sample-store"
need_built "$converter" "$sample_tool"
need_programs sqlite3

if [[ -z $work ]]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/pastello-stop-bench.XXXXXX")
fi
$keep || trap 'rm -rf "$work"' EXIT
mkdir -p "$work/stores"

# The stores, made once.
between="$work/stores/between.pl5"
statement="$work/stores/statement.pl5"
huge="$work/stores/huge.pl5"
[[ -f $between ]] || "$sample_tool" --clippings 20000 "$between" >/dev/null
if [[ ! -f $statement ]]; then
    cp "$between" "$statement"
    sqlite3 "$statement" "ALTER TABLE ZTRANSACTION RENAME TO STORED;
        CREATE VIEW ZTRANSACTION AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1
        FROM n) SELECT STORED.* FROM STORED, n WHERE n.i < 0;"
fi
[[ -f $huge ]] || "$sample_tool" --clippings 0 --big-flavor text=314572800 "$huge" >/dev/null

dest="$work/dest"

# True once the export has made a clipping folder.
has_clipping() { [[ -n $(find "$dest" -mindepth 2 -maxdepth 2 -name '*.snipping' -print -quit 2>/dev/null) ]]; }
started() { [[ -d $dest ]]; }

# Runs one stop of store $1: waits until the command $2 holds, then $3 seconds more, sends
# SIGINT and prints the milliseconds until the program ended.
stop_once() {
    local store=$1 condition=$2 delay=$3
    rm -rf "$dest"
    sync
    "$converter" "$store" -o "$dest" -q 2>"$work/errors" &
    local pid=$!
    until $condition; do
        kill -0 "$pid" 2>/dev/null || { echo "the export ended before the stop" >&2; exit 1; }
        sleep 0.01
    done
    sleep "$delay"
    local start=$EPOCHREALTIME
    kill -INT "$pid"
    local code=0
    wait "$pid" || code=$?
    local end=$EPOCHREALTIME
    if ((code != 130)) || ! grep -q '^Export stopped: ' "$work/errors"; then
        echo "the stop ended with code $code: $(cat "$work/errors")" >&2
        exit 1
    fi
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%d\n", (e - s) * 1000 }'
}

printf '%-10s %8s %8s   %s\n' case median max "ms from SIGINT to exit, $runs stops each"
table=""
for case in between statement huge; do
    case $case in
        between) args=("$between" has_clipping 0.5) ;;
        statement) args=("$statement" started 1) ;;
        huge) args=("$huge" has_clipping 1) ;;
    esac
    times=()
    for ((run = 0; run < runs; run++)); do times+=("$(stop_once "${args[@]}")"); done
    sorted=$(printf '%s\n' "${times[@]}" | sort -n)
    median=$(sed -n "$(((runs + 1) / 2))p" <<<"$sorted")
    max=$(tail -1 <<<"$sorted")
    printf '%-10s %8s %8s   %s\n' "$case" "$median" "$max" "${times[*]}"
    verdict=$( ((max <= 1000)) && echo pass || echo FAIL)
    table+=$(printf '%-34s %8s ms <= 1000 ms  %s' "stop $case: slowest of $runs" "$max" "$verdict")$'\n'
done
rm -rf "$dest"
printf '\nGoals (load average %s)\n%s' "$(cut -d' ' -f1-3 /proc/loadavg)" "$table"
