#!/usr/bin/env bash
# The four window checks that run on displays of their own, side by side, round after round, while other
# X servers start and stop on the machine: window-checks-race.sh [build folder] [rounds, 20].
# Each round starts atspi_names, visor_al_frente, titulos_openbox_800x600 and titulos_openbox_1280x1024 at
# once (ctest -j4). Meanwhile rivals start and stop X servers in a loop: xvfb-run -a from display 0 (which
# picks its number by the lock files in /tmp, as the checks once did) and plain Xvfb on the low numbers,
# those that the checks' servers take first. Prints each round's result line and a summary; exits
# non-zero when a check failed or was skipped, or an X server's lock file was left in /tmp.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "${1:-$top/build}" && pwd) || exit 2
rondas=${2:-20}
for p in Xvfb xvfb-run xauth; do
  command -v "$p" >/dev/null 2>&1 || { echo "$p is missing: bash scripts/deps.sh" >&2; exit 2; }
done
[ -x "$dir/gui_tests" ] || { echo "no $dir/gui_tests: build first" >&2; exit 2; }
cd "$dir" || exit 2

# The rivals run while their flag file is there; each ends its last server (which removes its lock file
# and sockets) and stops. Each leads a process group of its own, killed whole only if it does not stop.
bandera=$(mktemp) || { echo "no temporary file (TMPDIR=${TMPDIR:-})" >&2; exit 2; }
rivales=()
termina() {
  rm -f "$bandera"
  # The whole group, with the server that xvfb-run leaves ending behind it.
  for id in "${rivales[@]}"; do
    for _ in $(seq 1 300); do kill -0 -- "-$id" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$id" 2>/dev/null
    wait "$id" 2>/dev/null
  done
  rivales=()
  # The failed rounds' output stays; an empty folder goes.
  [ -n "${registro:-}" ] && rmdir "$registro" 2>/dev/null
}
trap termina EXIT
trap 'exit 130' INT TERM
for n in 0 2; do
  setsid bash -c 'while [ -e "$1" ]; do xvfb-run -a -n "$2" -s "-nolisten tcp" sleep 0.5 >/dev/null 2>&1; done' \
    rival "$bandera" "$n" &
  rivales+=($!)
done
for n in 0 1 2 3; do
  setsid bash -c 'while [ -e "$1" ]; do
                    Xvfb ":$2" -nolisten tcp >/dev/null 2>&1 & x=$!
                    sleep 0.7; kill "$x" 2>/dev/null; wait "$x"
                  done' rival "$bandera" "$n" &
  rivales+=($!)
done

pruebas='^(atspi_names|visor_al_frente|titulos_openbox_800x600|titulos_openbox_1280x1024)$'
fallos=0
registro=$(mktemp -d) || { echo "no temporary folder (TMPDIR=${TMPDIR:-})" >&2; exit 2; }
for ((r = 1; r <= rondas; r++)); do
  salida=$(QT_QPA_PLATFORM=offscreen ctest -R "$pruebas" -j4 --timeout 300 --output-on-failure 2>&1)
  rc=$?
  linea=$(grep -E 'tests passed' <<<"$salida" | tail -1)
  saltadas=$(grep -c -- '\*\*\*Skipped' <<<"$salida")
  ejecutadas=$(grep -cE 'Test +#[0-9]+: ' <<<"$salida")
  echo "round $r: ${linea:-no result line}, $ejecutadas run, $saltadas skipped (exit $rc)"
  if [ $rc -ne 0 ] || [ "$saltadas" -ne 0 ] || [ "$ejecutadas" -ne 4 ]; then
    fallos=$((fallos + 1))
    echo "$salida" >"$registro/ronda-$r.log"
    grep -E 'Failed|\*\*\*|did not|skipped|Openbox-Message|Xvfb' <<<"$salida" | head -20
  fi
done
termina
restos=$(ls -A /tmp | grep -E '^\.X[0-9]+-lock$' | tr '\n' ' ')
echo "$rondas rounds of 4 checks beside starting and stopping X servers: $fallos rounds with a failure or a skip"
[ -n "$restos" ] && echo "X server lock files in /tmp (this script's or another program's): $restos"
[ $fallos -gt 0 ] && echo "the output of those rounds: $registro"
[ $fallos -eq 0 ] && [ -z "$restos" ]
