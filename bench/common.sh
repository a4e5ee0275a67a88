# shellcheck shell=bash
# What the bench/run-*.sh scripts share; each sources it after `set -euo pipefail`.

# Prints the script's opening comment, its usage, and ends the script.
usage() {
    sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'
    exit 0
}

# Ends the script with status 2 unless every file given is executable (made by the build).
need_built() {
    local tool
    for tool in "$@"; do
        [[ -x $tool ]] || { echo "missing $tool: build it first (see bench/README.md)" >&2; exit 2; }
    done
}

# Ends the script with status 2 unless every program given is found in PATH.
need_programs() {
    local program
    for program in "$@"; do
        command -v "$program" >/dev/null || { echo "$program is needed" >&2; exit 2; }
    done
}
