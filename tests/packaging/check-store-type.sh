#!/usr/bin/env bash
# Builds a shared-mime-info database from the store type in the packaging folder given as $1,
# the way update-mime-database does on a user's machine, and checks that it names .pl5 files
# as stores, that stores are SQLite databases, and that the desktop entry opens that type.
set -euo pipefail
packaging=$1
type=application/x-pastello-store
database=$(mktemp -d)
trap 'rm -rf "$database"' EXIT

xmllint --noout "$packaging/pastello-converter.xml"
mkdir "$database/packages"
cp "$packaging/pastello-converter.xml" "$database/packages/"
# Its notes (such as the folder not being among XDG_DATA_DIRS) matter only when it fails.
log=$(update-mime-database "$database" 2>&1) || { echo "$log" >&2; exit 1; }

failed=0
check() { # description, file in the database, expected line
  if ! grep -qxF "$3" "$database/$2"; then
    echo "$1: no line \"$3\" in $2:" >&2
    cat "$database/$2" >&2
    failed=1
  fi
}
check "*.pl5 is not a store" globs2 "50:$type:*.pl5"
check "a store is not an SQLite database" subclasses "$type application/vnd.sqlite3"
if ! grep -qxF "MimeType=$type;" "$packaging/pastello-converter.desktop"; then
  echo "The desktop entry does not open $type" >&2
  failed=1
fi
exit "$failed"
