#!/usr/bin/env bash
# Installs what building and running the program needs, builds the program and starts it;
# arguments go to the program. The tests' tools and builds are scripts/test.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/src/pastello-converter "$@"
