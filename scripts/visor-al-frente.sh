#!/usr/bin/env bash
# The viewer comes to the front: visor-al-frente.sh [build folder]. Runs the VisorAlFrente window test on
# an X server of its own with openbox (a window manager that keeps new windows from taking the focus);
# the test clicks with xdotool. Exits 77 (skipped) when Xvfb, openbox, xdotool or xprop is missing.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "${1:-$top/build}" && pwd) || exit 2
falta() {
  echo "skipped: $1 is missing (scripts/deps.sh installs it)" >&2
  exit 77
}
command -v xvfb-run >/dev/null 2>&1 || falta "xvfb-run (package xvfb)"
command -v xauth >/dev/null 2>&1 || falta "xauth"
command -v openbox >/dev/null 2>&1 || falta "openbox"
command -v xdotool >/dev/null 2>&1 || falta "xdotool"
command -v xprop >/dev/null 2>&1 || falta "xprop (package x11-utils)"
[ -x "$dir/gui_tests" ] || { echo "no $dir/gui_tests: build first" >&2; exit 2; }
tmp=$(mktemp -d)
# One session for all it starts (X server, window manager, the test, the viewers), ended by its id.
setsid timeout --foreground -k 10 280 \
  env HOME="$tmp" XDG_RUNTIME_DIR="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
  XDG_CACHE_HOME="$tmp/cache" XAUTHORITY="$tmp/Xauthority" \
  xvfb-run -a -f "$tmp/Xauthority" -s "-screen 0 800x600x24 -nolisten tcp" \
  bash -c 'openbox & ob=$!
           # Waits until the window manager has taken the screen (its check window on the root).
           for _ in $(seq 1 500); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.02; done
           TARVELL_VISOR_FRENTE=1 TARVELL_BIN_DIR="$1" "$1/gui_tests" -platform xcb --gtest_brief=1 --gtest_filter="VisorAlFrente.*"
           rc=$?; kill $ob; exit $rc' _ "$dir" &
grupo=$!
wait "$grupo"
rc=$?
kill -TERM -- "-$grupo" 2>/dev/null
sleep 0.2
kill -KILL -- "-$grupo" 2>/dev/null
rm -rf "$tmp"
[ "$rc" -eq 124 ] && echo "the check did not end within 280 s" >&2
exit "$rc"
