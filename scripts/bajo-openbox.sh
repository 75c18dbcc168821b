#!/usr/bin/env bash
# Window tests under a real window manager: bajo-openbox.sh <build folder> <width>x<height> <test filter>
# [<window manager>]. Runs the window tests that the filter names on an X server of its own with that
# screen, under openbox (a window manager that keeps new windows from taking the focus and draws its own
# title bars) or the window manager named (fluxbox); the tests click with xdotool and read what the window
# manager says with xprop. Exits 77 (skipped) when Xvfb, the window manager, xdotool or xprop is missing;
# fails when the window manager does not take the screen (twice).
set -uo pipefail
[ $# -eq 3 ] || [ $# -eq 4 ] ||
  { echo "usage: bajo-openbox.sh <build folder> <width>x<height> <test filter> [<window manager>]" >&2; exit 2; }
dir=$(cd "$1" && pwd) || exit 2
pantalla=$2
filtro=$3
gestor=${4:-openbox}
. "$(dirname "$0")/pantalla-propia.sh"
necesita_pantalla
command -v "$gestor" >/dev/null 2>&1 || falta "$gestor"
command -v xdotool >/dev/null 2>&1 || falta "xdotool"
[ -x "$dir/gui_tests" ] || { echo "no $dir/gui_tests: build first" >&2; exit 2; }
# The tests run once the window manager has taken the screen, never without it.
en_pantalla_propia --gestor "$gestor" "$pantalla" "the check under $gestor" \
  env TARVELL_OPENBOX=1 TARVELL_BIN_DIR="$dir" "$dir/gui_tests" -platform xcb --gtest_brief=1 --gtest_filter="$filtro"
