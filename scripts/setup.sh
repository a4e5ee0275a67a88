#!/usr/bin/env bash
# Installs the Debian packages that are missing (when run as root, or through sudo when it is
# available), then configures the project into build/ and builds it.
#   scripts/setup.sh           what building and running the program needs; builds the
#                              program and the files it installs with it
#   scripts/setup.sh --tests   that, and what the tests, the checks and the benchmarks need;
#                              builds everything
set -euo pipefail
cd "$(dirname "$0")/.."

# The compiler and the libraries the program links, the icon renderer that the installed files
# need, and what the program loads as it runs: Qt's display plug-ins and its image plug-ins
# (TIFF among them).
run_packages=(cmake g++ make pkg-config libsqlite3-dev libicu-dev libcli11-dev qt6-base-dev
              libxcb1-dev nlohmann-json3-dev librsvg2-bin qt6-qpa-plugins
              qt6-image-formats-plugins)
# The test libraries, the packaging and format checks, the sqlite3 shell of the benchmarks, the
# virtual desktop the window tests drive, and the programs that page and import tests run.
test_packages=(libgtest-dev libbenchmark-dev sqlite3 dpkg-dev lintian desktop-file-utils
               shared-mime-info libxml2-utils man-db clang-format
               xvfb xdotool openbox x11-utils imagemagick chromium copyq)

tests=false
case "${1:-}" in
  "") ;;
  --tests) tests=true ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

packages=("${run_packages[@]}")
$tests && packages+=("${test_packages[@]}")

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    sudo=()
  elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "Missing packages: ${missing[*]}; install them as root (apt-get install)." >&2
    exit 1
  fi
  # A machine that has just started often updates its packages in the background; wait for
  # that to let go of apt's locks rather than fail.
  apt_options=(-o DPkg::Lock::Timeout=600)
  echo "Installing ${missing[*]}"
  "${sudo[@]}" apt-get "${apt_options[@]}" update -qq
  # Through env, since sudo leaves the caller's environment behind.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null
fi

# CI builds fail on any compiler warning; a developer's build only shows them.
werror=OFF
[[ "${CI:-}" == true ]] && werror=ON
configure=(-S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPASTELLO_WARNINGS_AS_ERRORS=$werror)
if $tests; then
  cmake "${configure[@]}" -DPASTELLO_BUILD_TESTS=ON >/dev/null
  cmake --build build -j2
else
  # A build folder that has the tests keeps them; only the program is built either way.
  cmake "${configure[@]}" >/dev/null
  cmake --build build -j2 --target pastello-converter pastello-packaging-files
fi
