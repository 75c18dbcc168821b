#!/usr/bin/env bash
# Configures and builds into a build folder: build.sh [folder] [extra cmake options...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build}
shift || true
bash "$top/scripts/deps.sh" "$dir/.paquetes-al-dia"
[ -f "$dir/CMakeCache.txt" ] ||
  echo "First build of the programs and the tests in $dir: about 9 minutes on 2 cores, 7.3 on 8 ($(nproc) here)."
cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
