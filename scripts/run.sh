#!/usr/bin/env bash
# Builds Tarvell, Lunde and the delivered data (not the tests: scripts/test.sh builds those) and starts
# Tarvell on the data folder (set up from the delivered data when missing).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$top/build
bash "$top/scripts/deps.sh"
[ -f "$dir/CMakeCache.txt" ] ||
  echo "First build of the programs: about 4 minutes on 2 cores, 2.8 on 8 ($(nproc) here)."
cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$(nproc)" --target tarvell lunde delivered_data
root=${TARVELL_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/tarvell}
bash "$top/scripts/setup-data.sh" "$dir/data" "$root"
export TARVELL_ROOT="$root"
# The programs are desktop windows: without a display Qt would abort with "no Qt platform plugin".
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Built. Tarvell needs a desktop display (DISPLAY or WAYLAND_DISPLAY is not set): run this command" >&2
  echo "again in a terminal of a desktop session." >&2
  exit 1
fi
exec "$dir/tarvell" "$@"
