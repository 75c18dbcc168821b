#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing: deps.sh [stamp file].
# With a stamp file (the build scripts keep one in the build folder) nothing is asked of dpkg while the
# stamp holds this list and is newer than dpkg's status file, which every installation and removal
# rewrites. The list is complete
# without recommended packages (apt configured with APT::Install-Recommends "false"). Installing needs
# root: run as root, or as a user whom sudo lets install. Any other user (no sudo, sudo refused, or sudo
# wanting a password with no terminal to ask it on) is told what is missing and the command to run as root.
# Whenever dpkg's status changed, the system's font cache is also brought up to date where it is older
# than a font folder (a package that rewrote a folder after fontconfig's trigger): otherwise each user's
# first program that loads fonts writes what it lacks into the user's cache, and every test program
# (whose cache folder is new) at each start.
set -euo pipefail
paquetes=(g++ cmake make qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl-dev libgtest-dev
          libgmock-dev libbenchmark-dev libssl-dev libxlsxwriter-dev libfontconfig-dev fontconfig fonts-liberation
          fonts-dejavu-core qt6-translations-l10n poppler-utils unzip ccache libxcb1-dev xvfb xauth dbus at-spi2-core python3-gi gir1.2-atspi-2.0
          python3-openpyxl openbox xdotool x11-utils libcups2-dev cups-daemon cups-client)

sello=${1:-}
[ -n "$sello" ] && [ -f "$sello" ] && [ "$sello" -nt /var/lib/dpkg/status ] &&
  [ "$(cat "$sello")" = "${paquetes[*]}" ] && exit 0
al_dia() {
  cache_de_fuentes
  if [ -n "$sello" ] && [ -d "$(dirname "$sello")" ]; then printf '%s\n' "${paquetes[*]}" >"$sello"; fi
  exit 0
}
# As root fc-cache rewrites only the caches that are out of date. Any other user learns it from fc-list
# with an empty home and cache folder of its own: fontconfig writes there only what the system's cache
# lacks (the home's own font folders left out).
sudo_cmd=()
cache_de_fuentes() {
  command -v fc-cache >/dev/null 2>&1 || return 0
  if [ "$(id -u)" -ne 0 ] && [ ${#sudo_cmd[@]} -eq 0 ]; then
    local prueba viejo
    prueba=$(mktemp -d) || return 0
    HOME=$prueba XDG_DATA_HOME=$prueba XDG_CONFIG_HOME=$prueba XDG_CACHE_HOME=$prueba fc-list >/dev/null 2>&1 || true
    viejo=$(find "$prueba" -name '*.cache-*' | head -1)
    rm -rf "$prueba"
    [ -n "$viejo" ] || return 0
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo_cmd=(sudo -n)
    else
      echo "The system's font cache is older than its fonts, so programs rebuild it into their users' caches; as root, run once: fc-cache -s" >&2
      return 0
    fi
  fi
  "${sudo_cmd[@]}" fc-cache -s || echo "fc-cache -s failed: the font cache stays out of date" >&2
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
