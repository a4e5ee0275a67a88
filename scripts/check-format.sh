#!/usr/bin/env bash
# Checks C++ sources against .clang-format without changing them; exits non-zero when a
# file would change.
#   scripts/check-format.sh            every tracked source file
#   scripts/check-format.sh BASE       the source files changed since BASE (a commit or
#                                      branch), as they are in the working tree
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null 2>&1 ||
  { echo "clang-format is missing (apt-get install clang-format)." >&2; exit 2; }

patterns=('*.cpp' '*.h')
if (($# == 0)); then
  mapfile -t files < <(git ls-files -- "${patterns[@]}")
elif (($# == 1)); then
  base=$(git merge-base "$1" HEAD)
  mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- "${patterns[@]}")
else
  echo "usage: $0 [BASE]" >&2
  exit 2
fi

((${#files[@]})) || { echo "No source files to check."; exit 0; }
clang-format --dry-run -Werror -- "${files[@]}"
echo "${#files[@]} files formatted as .clang-format says."
