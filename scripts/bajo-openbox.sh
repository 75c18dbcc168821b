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
. "$(dirname "$0")/pantalla-propia.sh"
command -v xvfb-run >/dev/null 2>&1 || falta "xvfb-run (package xvfb)"
command -v xauth >/dev/null 2>&1 || falta "xauth"
command -v openbox >/dev/null 2>&1 || falta "openbox"
command -v xdotool >/dev/null 2>&1 || falta "xdotool"
command -v xprop >/dev/null 2>&1 || falta "xprop (package x11-utils)"
[ -x "$dir/gui_tests" ] || { echo "no $dir/gui_tests: build first" >&2; exit 2; }
# The window manager first, then the tests once it has taken the screen (its check window on the root).
en_pantalla_propia "$pantalla" "the check under openbox" \
  bash -c 'openbox & ob=$!
           for _ in $(seq 1 500); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.02; done
           TARVELL_OPENBOX=1 TARVELL_BIN_DIR="$1" "$1/gui_tests" -platform xcb --gtest_brief=1 --gtest_filter="$2"
           rc=$?; kill $ob; exit $rc' _ "$dir" "$filtro"
