#!/usr/bin/env bash
# Pictures of the windows as the window tests show them, to look at after a change of their layout:
# pictures.sh <folder> [build folder]. Builds the tests and runs the window tests with TARVELL_CAPTURAS
# naming the folder; the tests write their pictures there and nowhere else.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 <folder> [build folder]" >&2
  exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
dir=${2:-$top/build}
bash "$top/scripts/build.sh" "$dir"
TARVELL_CAPTURAS="$out" QT_QPA_PLATFORM=offscreen "$dir/gui_tests" --gtest_brief=1 >/dev/null 2>&1 ||
  echo "some window tests failed: scripts/test.sh tells which" >&2
n=$(find "$out" -maxdepth 1 -name '*.png' | wc -l)
echo "$n pictures in $out"
