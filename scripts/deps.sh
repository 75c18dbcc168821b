#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
paquetes=(g++ cmake make qt6-base-dev qt6-base-dev-tools qt6-charts-dev libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev libssl-dev libxlsxwriter-dev libfontconfig-dev fonts-liberation fonts-dejavu-core qt6-translations-l10n poppler-utils unzip
          ccache libxcb1-dev)
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
if [ ${#faltan[@]} -gt 0 ]; then
  echo "Installing: ${faltan[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${faltan[@]}"
fi
