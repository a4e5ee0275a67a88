#!/usr/bin/env bash
# Runs scripts/run.sh and scripts/test.sh from a copy of the scripts, on a machine whose
# package tools, build tools and program are stand-ins that record what they are asked for:
# the program's run installs and builds only what the program needs, the tests' run the rest
# as well, apt waits for a held lock, and nothing is installed that is there already.
#   check-setup-levels.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

checkout=$tmp/checkout
mkdir -p "$checkout/scripts" "$checkout/build/src" "$tmp/bin"
cp "$source_dir"/scripts/{setup,run,test}.sh "$checkout/scripts/"
log=$tmp/calls
installed=$tmp/installed

stand_in() {  # NAME BODY: a command on PATH that records its arguments, then runs BODY
  printf '#!/usr/bin/env bash\necho "%s $*" >> "%s"\n%s\n' "$1" "$log" "$2" > "$tmp/bin/$1"
  chmod +x "$tmp/bin/$1"
}
# dpkg-query -W -f=... PACKAGE: installed when $installed lists it, or says "every".
stand_in dpkg-query 'grep -qx -e "${@: -1}" -e every "'"$installed"'" || exit 1
printf "install ok installed"'
stand_in apt-get 'echo "DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}" >> "'"$log"'"'
stand_in sudo 'exec "$@"'
stand_in cmake ''
stand_in ctest ''
stand_in program ''
cp "$tmp/bin/program" "$checkout/build/src/pastello-converter"

failures=0
fail() { echo "FAIL ($case): $*" >&2; failures=$((failures + 1)); }
calls() { grep -E "^$1 " "$log" || true; }
# The packages of the install call, one a line.
installs() { calls apt-get | grep ' install ' | sed 's/.* --no-install-recommends //' | tr ' ' '\n'; }
expect_packages() {  # yes|no PACKAGE...
  local want=$1; shift
  for package; do
    if installs | grep -qx "$package"; then
      [[ $want == yes ]] || fail "installs $package"
    else
      [[ $want == no ]] || fail "does not install $package"
    fi
  done
}

program_packages=(g++ cmake qt6-base-dev libsqlite3-dev libicu-dev libcli11-dev
                  nlohmann-json3-dev qt6-image-formats-plugins qt6-qpa-plugins)
test_packages=(libgtest-dev libbenchmark-dev xvfb xdotool openbox imagemagick clang-format
               lintian chromium copyq)

run() {  # CASE SCRIPT ARGUMENTS...: a run on a machine with the packages in $installed
  case=$1; shift
  : > "$log"
  PATH="$tmp/bin:$PATH" "$checkout/scripts/$@" > "$tmp/output" 2>&1 ||
    { fail "exited with $?: $(cat "$tmp/output")"; }
}

: > "$installed"
run "program, fresh machine" run.sh --terminal STORE
expect_packages yes "${program_packages[@]}"
expect_packages no "${test_packages[@]}"
[[ $(calls apt-get | grep -c 'DPkg::Lock::Timeout=') == 2 ]] || fail "apt does not wait for its lock"
grep -qx DEBIAN_FRONTEND=noninteractive "$log" || fail "apt may ask questions"
calls cmake | grep -q -- '--build build -j2 --target pastello-converter' ||
  fail "does not build the program alone: $(calls cmake)"
calls cmake | grep -q -- '-DPASTELLO_BUILD_TESTS=ON' && fail "asks for the tests"
[[ $(calls program) == "program --terminal STORE" ]] || fail "program not started with its arguments"
[[ -z $(calls ctest) ]] || fail "runs tests"

run "tests, fresh machine" test.sh
expect_packages yes "${program_packages[@]}" "${test_packages[@]}"
calls cmake | grep -q -- '-DPASTELLO_BUILD_TESTS=ON' || fail "does not ask for the tests"
calls cmake | grep -qx -- 'cmake --build build -j2' || fail "does not build everything: $(calls cmake)"
[[ -n $(calls ctest) ]] || fail "runs no tests"
[[ -z $(calls program) ]] || fail "starts the program"

echo every > "$installed"
for script in run.sh test.sh; do
  run "$script, packages there" "$script"
  [[ -z $(calls apt-get) ]] || fail "runs apt: $(calls apt-get)"
done

((failures == 0)) && echo "The set-up installs and builds what each level needs."
((failures == 0))
