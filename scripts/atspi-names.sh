#!/usr/bin/env bash
# Every window as a screen reader reads it: atspi-names.sh [build folder] [dump folder].
# Runs the captions window test (every window of both programs; by default in Spanish on the small
# screen, TARVELL_ATSPI_CASOS=all adds English and the large screen: each walk of a window costs a
# second or two on a busy machine) on an X server of its own with a private session bus and the accessibility bridge on; as each window shows,
# scripts/atspi_names.py reads its AT-SPI tree and the test fails on every usable control that is
# nameless, named only by its value, or that reads like another control of its window. With a dump folder, each window's tree is written there. Exits 77 (skipped) when
# Xvfb, D-Bus, the AT-SPI bus or its Python binding is missing (scripts/deps.sh installs them).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "${1:-$top/build}" && pwd) || exit 2
. "$top/scripts/pantalla-propia.sh"
necesita_pantalla
command -v dbus-run-session >/dev/null 2>&1 || falta "dbus-run-session (package dbus)"
[ -x /usr/libexec/at-spi-bus-launcher ] || falta "the AT-SPI bus launcher (package at-spi2-core)"
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' \
  >/dev/null 2>&1 || falta "the AT-SPI Python binding (packages python3-gi, gir1.2-atspi-2.0)"
[ -x "$dir/gui_tests" ] || { echo "no $dir/gui_tests: build first" >&2; exit 2; }

volcado=${2:-}
casos='IdiomasYPantallas/Captions.*/es_800x600'
[ "${TARVELL_ATSPI_CASOS:-}" = all ] && casos='IdiomasYPantallas/Captions.*'
[ -n "$volcado" ] && { mkdir -p "$volcado" && volcado=$(cd "$volcado" && pwd); }
en_pantalla_propia 1280x1024 "the AT-SPI check" \
  dbus-run-session -- \
  env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0 \
  TARVELL_ATSPI="$top/scripts/atspi_names.py" TARVELL_ATSPI_VOLCADO="$volcado" TARVELL_BIN_DIR="$dir" \
  "$dir/gui_tests" -platform xcb --gtest_brief=1 --gtest_filter="$casos"
