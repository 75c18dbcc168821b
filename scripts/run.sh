#!/usr/bin/env bash
# Builds Tarvell, Lunde and the delivered data (not the tests: scripts/test.sh builds those) and starts
# Tarvell on the data folder (set up from the delivered data when missing). When nothing changed it starts
# at once: the packages are checked with one query, the build folder is configured only when it has no
# cache yet (the build configures it again itself when a CMakeLists.txt or the list of sources changes),
# and the build is skipped when no source, no delivered data source and no installed package is newer than
# the last build this script finished.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$top/build
bash "$top/scripts/deps.sh" "$dir/.paquetes-al-dia"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  echo "First build of the programs: about 4 minutes on 2 cores, 2.8 on 8 ($(nproc) here)."
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
sello=$dir/.run-construido
al_dia() {
  [ -f "$sello" ] || return 1
  local p
  for p in tarvell lunde verifica_pantalla data/stamp; do [ -e "$dir/$p" ] || return 1; done
  # A new, changed, removed or renamed file makes it or its folder newer than the stamp.
  [ -z "$(find "$top/CMakeLists.txt" "$top/apps" "$top/core" "$top/gui" "$top/tools" "$top/data" \
    /var/lib/dpkg/status -newer "$sello" -print -quit)" ]
}
if ! al_dia; then
  # The stamp is taken before the build: a file changed while it runs is newer and builds next time.
  nuevo=$(mktemp "$dir/.run-construyendo.XXXXXX")
  cmake --build "$dir" -j"$(nproc)" --target tarvell lunde delivered_data verifica_pantalla
  mv -f "$nuevo" "$sello"
fi
root=${TARVELL_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/tarvell}
bash "$top/scripts/setup-data.sh" "$dir/data" "$root"
export TARVELL_ROOT="$root"

# The programs are X11 windows (Qt's xcb platform; a Wayland desktop offers X through Xwayland). Without a
# display that answers Qt would abort with "could not connect to display" and "no Qt platform plugin could
# be initialized"; a platform chosen with QT_QPA_PLATFORM is the user's to answer for.
if [ -z "${QT_QPA_PLATFORM:-}" ]; then
  if [ -z "${DISPLAY:-}" ]; then
    if [ -n "${WAYLAND_DISPLAY:-}" ]; then
      echo "Built. Tarvell shows its windows through X, and this Wayland session names no X display" >&2
      echo "(DISPLAY is not set): turn on Xwayland in the desktop, or run this command in an X session." >&2
    else
      echo "Built. Tarvell needs a desktop display (DISPLAY is not set): run this command again in a" >&2
      echo "terminal of a desktop session." >&2
    fi
    exit 1
  fi
  if ! timeout 20 "$dir/verifica_pantalla" 2>/dev/null; then
    echo "Built. No X display answers at DISPLAY=$DISPLAY (the session has ended, or it does not let" >&2
    echo "$(id -un) in): run this command again in a terminal of a desktop session." >&2
    exit 1
  fi
fi
exec "$dir/tarvell" "$@"
