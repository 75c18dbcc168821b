#!/usr/bin/env bash
# Builds Tarvell and starts it on the data folder (set up from the delivered data when missing).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh" "$top/build"
root=${TARVELL_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/tarvell}
bash "$top/scripts/setup-data.sh" "$top/build/data" "$root"
export TARVELL_ROOT="$root"
exec "$top/build/tarvell" "$@"
