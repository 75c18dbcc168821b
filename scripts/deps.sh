#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing. Installing needs root:
# run as root, or as a user who may use sudo. Any other user is told what is missing and how to get it.
set -euo pipefail
paquetes=(g++ cmake make qt6-base-dev qt6-base-dev-tools qt6-charts-dev libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev libssl-dev libxlsxwriter-dev libfontconfig-dev fonts-liberation fonts-dejavu-core qt6-translations-l10n poppler-utils unzip
          ccache libxcb1-dev xvfb xauth dbus at-spi2-core python3-gi gir1.2-atspi-2.0)
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
[ ${#faltan[@]} -eq 0 ] && exit 0
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These Debian packages are missing: ${faltan[*]}" >&2
    echo "Installing them needs root, and sudo is not installed. As root, run once:" >&2
    echo "    bash $(cd "$(dirname "$0")" && pwd)/deps.sh" >&2
    echo "then run this command again." >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
echo "Installing: ${faltan[*]}"
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${faltan[@]}"
