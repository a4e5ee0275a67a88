#!/usr/bin/env bash
# The CopyQ import against the export of the same store, in one run: a store of one project
# with 10,200 clippings (more than the 10,000 items a CopyQ tab may keep), exported with
# -o, then imported with `copyq FOLDER` into a CopyQ server of the benchmark's own (Xvfb and
# copyq in sessions of their own, own settings and XDG folders, both killed at the end).
#
#   bench/run-copyq-bench.sh [--build DIR] [--clippings N] [--work DIR]
#
# Goals: every clipping arrives (the project's tabs together hold N items, in "Bench/Inbox"
# and "Bench/Inbox (2)"), and the import takes at most 2 times the export's time.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/common.sh
source "$repo/bench/common.sh"
build="$repo/build-bench"
clippings=10200
work=""
while (($#)); do
    case "$1" in
        --build) build=$(cd "$2" && pwd); shift 2 ;;
        --clippings) clippings=$2; shift 2 ;;
        --work) mkdir -p "$2"; work=$(cd "$2" && pwd); shift 2 ;;
        -h|--help) usage ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
converter="$build/src/pastello-converter"
sample_tool="$build/tools/pastello-sample-store"
need_built "$converter" "$sample_tool"
need_programs copyq Xvfb

[[ -n $work ]] || work=$(mktemp -d "${TMPDIR:-/tmp}/pastello-copyq-bench.XXXXXX")
xvfb=""
server=""
finish() {
    [[ -z $server ]] || { copyq exit >/dev/null 2>&1 || true; sleep 1; kill -KILL -- "-$server" 2>/dev/null || true; }
    [[ -z $xvfb ]] || kill -KILL -- "-$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

mkdir -p "$work"/{settings,home,config,data,cache,runtime}
chmod 700 "$work/runtime"
export COPYQ_SESSION_NAME="pb$$" COPYQ_SETTINGS_PATH="$work/settings" HOME="$work/home" \
       XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
       XDG_RUNTIME_DIR="$work/runtime"
unset DISPLAY WAYLAND_DISPLAY

# setsid runs each server as the leader of a new session, so its pid names its process group.
setsid Xvfb -displayfd 3 -nolisten tcp 3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 600); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")" setsid copyq </dev/null >"$work/copyq.log" 2>&1 &
server=$!
for _ in $(seq 600); do copyq eval 1 >/dev/null 2>&1 && break; sleep 0.1; done

"$sample_tool" --projects 1 --clippings "$clippings" "$work/store.pl5" >/dev/null
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

# CPU seconds (user and system) the CopyQ server has used so far.
server_cpu() {
    awk -v tick="$(getconf CLK_TCK)" '{ print ($14 + $15) / tick }' "/proc/$server/stat" 2>/dev/null ||
        echo 0
}
# CPU seconds the program and the copyq clients it runs use, next to the wall-clock time:
# on a busy machine the wall-clock ratio varies from run to run, the CPU time much less.
TIMEFORMAT='%U %S'

sync
start=$EPOCHREALTIME
{ time "$converter" "$work/store.pl5" -o "$work/out" -q 2>&3; } 3>&2 2>"$work/export.cpu"
export_time=$(seconds "$start" "$EPOCHREALTIME")
sync
server_before=$(server_cpu)
start=$EPOCHREALTIME
{ time "$converter" copyq "$work/out" --tab-prefix Bench -q 2>&3; } 3>&2 2>"$work/import.cpu"
import_time=$(seconds "$start" "$EPOCHREALTIME")
server_used=$(awk -v a="$server_before" -v b="$(server_cpu)" 'BEGIN { printf "%.2f", b - a }')
cpu() { awk '{ printf "%.2f", $1 + $2 }' "$1"; }

held=$(copyq eval 'var n = 0; var tabs = tab();
for (var i = 0; i < tabs.length; ++i)
    if (tabs[i].indexOf("Bench/") == 0) { tab(tabs[i]); n += size(); }
print(n)')
tabs=$(copyq eval 'print(tab().filter(function(t) { return t.indexOf("Bench/") == 0; }).join(", "))')
ratio=$(awk -v i="$import_time" -v e="$export_time" 'BEGIN { printf "%.2f", i / e }')
verdict() { [[ $1 == 1 ]] && echo pass || echo FAIL; }

echo "store: 1 project, $clippings clippings; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "export: ${export_time} s   import: ${import_time} s   tabs: $tabs"
echo "CPU: export $(cpu "$work/export.cpu") s   import $(cpu "$work/import.cpu") s" \
     "(with its copyq clients), CopyQ server ${server_used} s"
printf '%-40s %10s %2s %-10s %s\n' "clippings held by CopyQ" "$held" "==" "$clippings" \
    "$(verdict "$((held == clippings))")"
printf '%-40s %10s %2s %-10s %s\n' "import time / export time" "$ratio" "<=" "2" \
    "$(verdict "$(awk -v r="$ratio" 'BEGIN { print (r <= 2) }')")"
