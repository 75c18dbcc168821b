#!/usr/bin/env bash
# Window tests under a real window manager: bajo-openbox.sh <build folder> <width>x<height> <test filter>.
# Runs the window tests that the filter names on an X server of its own with that screen, under openbox (a
# window manager that keeps new windows from taking the focus and draws its own title bars); the tests
# click with xdotool and read what the window manager says with xprop. Exits 77 (skipped) when Xvfb,
# openbox, xdotool or xprop is missing.
set -uo pipefail
[ $# -eq 3 ] || { echo "usage: bajo-openbox.sh <build folder> <width>x<height> <test filter>" >&2; exit 2; }
dir=$(cd "$1" && pwd) || exit 2
pantalla=$2
filtro=$3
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
  xvfb-run -a -f "$tmp/Xauthority" -s "-screen 0 ${pantalla}x24 -nolisten tcp" \
  bash -c 'openbox & ob=$!
           # Waits until the window manager has taken the screen (its check window on the root).
           for _ in $(seq 1 500); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.02; done
           TARVELL_OPENBOX=1 TARVELL_BIN_DIR="$1" "$1/gui_tests" -platform xcb --gtest_brief=1 --gtest_filter="$2"
           rc=$?; kill $ob; exit $rc' _ "$dir" "$filtro" &
grupo=$!
wait "$grupo"
rc=$?
kill -TERM -- "-$grupo" 2>/dev/null
sleep 0.2
kill -KILL -- "-$grupo" 2>/dev/null
rm -rf "$tmp"
[ "$rc" -eq 124 ] && echo "the check did not end within 280 s" >&2
exit "$rc"
