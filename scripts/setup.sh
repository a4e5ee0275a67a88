#!/usr/bin/env bash
# Installs the Debian packages the build needs (when run as root, or through sudo when it
# is available), then configures and builds the project into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make pkg-config libsqlite3-dev sqlite3 libgtest-dev libbenchmark-dev
          qt6-base-dev libicu-dev libcli11-dev libxcb1-dev librsvg2-bin dpkg-dev lintian
          desktop-file-utils shared-mime-info libxml2-utils man-db clang-format
          xvfb xdotool openbox x11-utils imagemagick)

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
  echo "Installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

# CI builds fail on any compiler warning; a developer's build only shows them.
werror=OFF
[[ "${CI:-}" == true ]] && werror=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPASTELLO_WARNINGS_AS_ERRORS=$werror >/dev/null
cmake --build build -j2
