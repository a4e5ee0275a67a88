#!/usr/bin/env bash
# Formats the manual page given as $1 as man does for a user, and fails on any warning that
# man or groff print, as well as on a failed formatting.
set -euo pipefail
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
           man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null)
if [[ -n "$warnings" ]]; then
  echo "$warnings" >&2
  exit 1
fi
