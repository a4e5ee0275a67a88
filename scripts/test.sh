#!/usr/bin/env bash
# Installs what the program and the tests need, builds everything and runs every test; exits
# non-zero when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
ctest --test-dir build --output-on-failure -j2
