#!/usr/bin/env bash
# Runs the whole test suite 5 times in a row on a machine loaded as a busy build machine is: three
# spinning processes per core and eight writers that write and sync 200 MB files in a loop.
#   stress-tests.sh [--asan] [--nice] [--only REGEX] [build folder]
# --asan  runs the suite once more under the sanitizer build (build folder + "-asan"), same load.
# --nice  runs the tests (and the programs they start) at the lowest priority, beside the load.
# --only  runs only the tests whose names match REGEX (ctest -R).
# Prints each run's result line; a failed run's whole output goes to stress-run-<n>.log (or
# stress-sanitizer-run.log) in its build folder. Exits non-zero when a run fails or a run leaves
# something behind in a temporary folder (/tmp, the private TMPDIR the runs get, or the tests' data
# roots in /dev/shm).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
asan=0
prioridad=()
seleccion=()
dir=$top/build
while [ $# -gt 0 ]; do
  case "$1" in
    --asan) asan=1 ;;
    --nice) prioridad=(nice -n 19) ;;
    --only) seleccion=(-R "${2:?--only needs a regular expression}"); shift ;;
    -*) echo "usage: $0 [--asan] [--nice] [--only REGEX] [build folder]" >&2; exit 2 ;;
    *) dir=$1 ;;
  esac
  shift
done
# Absolute: each run's private TMPDIR is made in it, and the tests run from inside it.
dir=$(realpath -m -- "$dir")
corridas=5
nucleos=$(nproc)

bash "$top/scripts/build.sh" "$dir" || exit 1
if [ $asan -eq 1 ]; then
  bash "$top/scripts/build.sh" "$dir-asan" -DTARVELL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug || exit 1
fi

# The load. Each load process leads a process group of its own, so that ending it by its id also
# ends what it started (a writer's dd).
carga=$(mktemp -d "$dir/carga.XXXXXX")
ids=()
termina_carga() {
  for id in "${ids[@]}"; do kill -- "-$id" 2>/dev/null; done
  for id in "${ids[@]}"; do wait "$id" 2>/dev/null; done
  rm -rf "$carga"
  ids=()
}
trap termina_carga EXIT
trap 'exit 130' INT TERM
for ((i = 0; i < 3 * nucleos; i++)); do
  setsid bash -c 'while :; do :; done' &
  ids+=($!)
done
for i in $(seq 8); do
  setsid bash -c 'while :; do dd if=/dev/zero of="$1" bs=1M count=200 conv=fsync status=none; rm -f "$1"; done' \
    escritor "$carga/escritor$i" &
  ids+=($!)
done
echo "load: $((3 * nucleos)) spinning processes, 8 writers (${#ids[@]} processes)"

# What was in /tmp before; the compiler's own temporaries (other builds on the machine) are not ours.
# The tests' data roots in /dev/shm count too.
lista_tmp() {
  {
    ls -A /tmp | grep -Ev '^cc[A-Za-z0-9]{6}\.'
    ls -A /dev/shm 2>/dev/null | grep '^tarvell-' | sed 's|^|/dev/shm/|'
  } | sort
}
antes=$(lista_tmp)
fallos=0

corre() { # corre <name> <build folder> [environment...]
  local nombre=$1 carpeta=$2
  shift 2
  local privada salida linea rc
  privada=$(mktemp -d "$carpeta/tmpdir.XXXXXX")
  salida=$(cd "$carpeta" && env TMPDIR="$privada" QT_QPA_PLATFORM=offscreen "$@" "${prioridad[@]}" \
    ctest -j"$nucleos" --timeout 300 --output-on-failure "${seleccion[@]}" 2>&1)
  rc=$?
  linea=$(grep -E 'tests passed' <<<"$salida" | tail -1)
  echo "$nombre: ${linea:-no result line} (exit $rc)"
  if [ $rc -ne 0 ]; then
    grep -E '^\s*[0-9]+ - |Failed|\*\*\*' <<<"$salida" | tail -20
    # The whole output of a failed run stays beside the build, to read what the failed tests said.
    local registro="$carpeta/stress-${nombre// /-}.log"
    echo "$salida" >"$registro"
    echo "$nombre: its whole output is in $registro"
    fallos=$((fallos + 1))
  fi
  local restos
  restos=$(ls -A "$privada")
  if [ -n "$restos" ]; then
    echo "$nombre left in TMPDIR: $(tr '\n' ' ' <<<"$restos")"
    fallos=$((fallos + 1))
  fi
  rm -rf "$privada"
  local nuevos
  nuevos=$(comm -13 <(echo "$antes") <(lista_tmp))
  if [ -n "$nuevos" ]; then
    echo "$nombre: new in /tmp or /dev/shm since the runs began (other programs of the machine count too): $(tr '\n' ' ' <<<"$nuevos")"
    fallos=$((fallos + 1))
  fi
}

for ((n = 1; n <= corridas; n++)); do corre "run $n" "$dir"; done
if [ $asan -eq 1 ]; then
  corre "sanitizer run" "$dir-asan" ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
termina_carga
[ $fallos -eq 0 ]
