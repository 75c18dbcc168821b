#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing: deps.sh [stamp file].
# With a stamp file (the build scripts keep one in the build folder) nothing is asked of dpkg while the
# stamp holds this list and is newer than dpkg's status file, which every installation and removal
# rewrites. The list is complete
# without recommended packages (apt configured with APT::Install-Recommends "false"). Installing needs
# root: run as root, or as a user whom sudo lets install. Any other user (no sudo, sudo refused, or sudo
# wanting a password with no terminal to ask it on) is told what is missing and the command to run as root.
set -euo pipefail
paquetes=(g++ cmake make qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl-dev libgtest-dev
          libgmock-dev libbenchmark-dev libssl-dev libxlsxwriter-dev libfontconfig-dev fonts-liberation
          fonts-dejavu-core qt6-translations-l10n poppler-utils unzip ccache libxcb1-dev xvfb xauth dbus at-spi2-core python3-gi gir1.2-atspi-2.0
          python3-openpyxl openbox xdotool x11-utils libcups2-dev cups-daemon cups-client)

sello=${1:-}
[ -n "$sello" ] && [ -f "$sello" ] && [ "$sello" -nt /var/lib/dpkg/status ] &&
  [ "$(cat "$sello")" = "${paquetes[*]}" ] && exit 0
al_dia() {
  if [ -n "$sello" ] && [ -d "$(dirname "$sello")" ]; then printf '%s\n' "${paquetes[*]}" >"$sello"; fi
  exit 0
}

# One query for the whole list: the installed ones are named with their state; the others not at all.
declare -A instalado=()
while read -r nombre estado; do
  [ "$estado" = installed ] && instalado[$nombre]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${paquetes[@]}" 2>/dev/null || true)
faltan=()
for p in "${paquetes[@]}"; do
  [ -n "${instalado[$p]:-}" ] || faltan+=("$p")
done
[ ${#faltan[@]} -eq 0 ] && al_dia

echo "These Debian packages are missing: ${faltan[*]}" >&2
# As root, or what sudo lets this user do: at once without a password, or after asking it once on the
# terminal. Any sudo that cannot be used counts as no sudo.
sudo_cmd=()
motivo=
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    motivo="sudo is not installed"
  elif sudo -n true 2>/dev/null; then
    sudo_cmd=(sudo -n)
  elif ! { : </dev/tty; } 2>/dev/null; then
    # Without a password sudo answers alike for a user it would refuse and one it would ask: say both.
    motivo="sudo did not let $(id -un) install without a password, and there is no terminal to type one on (nor to learn whether sudo would let $(id -un) in at all)"
  else
    echo "Installing them needs root: sudo asks for $(id -un)'s password." >&2
    if sudo -v </dev/tty; then
      sudo_cmd=(sudo)
    else
      motivo="sudo refused $(id -un)"
    fi
  fi
fi
if [ -n "$motivo" ]; then
  echo "Installing them needs root, and $motivo. As root, run once:" >&2
  echo "    bash $(cd "$(dirname "$0")" && pwd)/deps.sh" >&2
  echo "then run this command again." >&2
  exit 1
fi
echo "Installing them (a few minutes on a fresh system)."
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${faltan[@]}"
al_dia
