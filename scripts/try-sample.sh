#!/usr/bin/env bash
# Builds the program, makes a generated sample store in a temporary home folder, and starts
# the program with HOME pointing there. Arguments go to the sample-store tool, for example
#   scripts/try-sample.sh --clippings 50 --seed 7
# (build/tools/pastello-sample-store --help lists them). The temporary folder is kept, so
# that the exported tree can be looked at afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --build build -j2 --target pastello-sample-store

tmp=$(mktemp -d "${TMPDIR:-/tmp}/pastello-sample.XXXXXX")
store_folder="$tmp/home/Library/Application Support/Kestrion/Pastello"
mkdir -p "$store_folder" "$tmp/export"
build/tools/pastello-sample-store "$@" "$store_folder/Pastello.pl5"

echo
echo "Sample home folder: $tmp/home"
echo "An empty folder to export into: $tmp/export"
echo "(remove $tmp when done)"
echo
HOME="$tmp/home" exec build/src/pastello-converter
