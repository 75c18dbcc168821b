#!/usr/bin/env bash
# How long a start through scripts/run.sh takes against a start of the built program itself, when nothing
# changed: bench-run-start.sh [runs, 5 by default]. Builds through run.sh once, then alternates the two
# starts on a display of its own (Xvfb, Debian xvfb), each timed until the first window of Tarvell maps,
# and prints every time, the medians and their ratio. The data root is a temporary folder of its own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$top/build
veces=${1:-5}
command -v Xvfb >/dev/null || { echo "Xvfb is missing: apt-get install xvfb" >&2; exit 2; }

. "$top/scripts/pantalla-propia.sh"
trabajo=$(mktemp -d)
termina() {
  cierra_pantalla
  rm -rf "$trabajo"
}
trap termina EXIT
export TARVELL_ROOT=$trabajo/raiz
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# A display of its own (scripts/pantalla-propia.sh): a free number that the server takes itself, its cookie.
abre_pantalla 1280x1024 "$trabajo" || exit 1

# The first run builds what is missing and sets up the data root; it is not timed.
DISPLAY= bash "$top/scripts/run.sh" >/dev/null 2>&1 || true
[ -x "$dir/verifica_pantalla" ] && [ -x "$dir/tarvell" ] || { echo "the build failed: run scripts/run.sh" >&2; exit 1; }

# Milliseconds from the start of a command until a top-level window maps; the program then ends.
mide() {
  local espera programa t0 t1
  coproc ESPERA { exec "$dir/verifica_pantalla" --espera-ventana; }
  espera=$ESPERA_PID
  read -r -u "${ESPERA[0]}" _ # "listo": the watcher sees every map from here on
  t0=$(date +%s%N)
  setsid "$@" >/dev/null 2>&1 &
  programa=$!
  wait "$espera" || { kill -- "-$programa" 2>/dev/null; echo "no window mapped" >&2; return 1; }
  t1=$(date +%s%N)
  kill -- "-$programa" 2>/dev/null || true
  wait "$programa" 2>/dev/null || true
  echo $(((t1 - t0) / 1000000))
}
mediana() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

script=()
programa=()
for ((i = 1; i <= veces; i++)); do
  script+=("$(mide bash "$top/scripts/run.sh")")
  programa+=("$(mide "$dir/tarvell")")
done
ms=$(printf '%s\n' "${script[@]}" | mediana)
mp=$(printf '%s\n' "${programa[@]}" | mediana)
echo "scripts/run.sh (ms):   ${script[*]}"
echo "build/tarvell (ms):    ${programa[*]}"
echo "medians: run.sh $ms ms, tarvell $mp ms, ratio $(awk -v a="$ms" -v b="$mp" 'BEGIN { printf "%.2f", a / b }')"
