# A hidden X server of our own. Sourced by the window checks (atspi-names.sh, bajo-openbox.sh) and by
# bench-run-start.sh. Run as a program, it runs a command on such a display:
#   pantalla-propia.sh [--gestor <window manager>] <width>x<height> <command...>
#
# The server takes a free display itself (Xvfb -displayfd: it binds the first number whose sockets are
# free and then writes it), so that servers started in the same second, or any other X server of the
# machine, never share a number; and it lets in only the holders of a cookie of its own, written before
# it starts into a file that is both its -auth file and the clients' XAUTHORITY (an entry for any
# address and any display, as the server reads every entry whatever its display).

# Reports the check as skipped (77) for want of a package.
falta() {
  echo "skipped: $1 is missing (scripts/deps.sh installs it)" >&2
  exit 77
}

# necesita_pantalla: skips (77) where the X server or xprop, with which the window manager is checked,
# is missing.
necesita_pantalla() {
  command -v Xvfb >/dev/null 2>&1 || falta "Xvfb (package xvfb)"
  command -v xprop >/dev/null 2>&1 || falta "xprop (package x11-utils)"
}

# abre_pantalla <width>x<height> <folder>: starts the server with its cookie file in the folder; on success
# exports DISPLAY and XAUTHORITY and sets pantalla_pid. On failure says why (the server's own message)
# and returns 1, with nothing left running.
abre_pantalla() {
  local tam=$1 dir=$2 fd numero=
  pantalla_pid=
  { printf '\377\377\000\000\000\000\000\022MIT-MAGIC-COOKIE-1\000\020'; head -c 16 /dev/urandom; } >"$dir/Xauthority" ||
    { echo "the X cookie could not be written in $dir" >&2; return 1; }
  chmod 600 "$dir/Xauthority"
  rm -f "$dir/numero"
  mkfifo "$dir/numero" || return 1
  # The server writes its number into the pipe once it listens; the read ends at once when it ends first.
  Xvfb -displayfd 3 -auth "$dir/Xauthority" -nolisten tcp -screen 0 "${tam}x24" 3>"$dir/numero" 2>"$dir/Xvfb.log" &
  pantalla_pid=$!
  exec {fd}<"$dir/numero"
  read -r -t 60 -u "$fd" numero
  exec {fd}<&-
  rm -f "$dir/numero"
  if [[ ! $numero =~ ^[0-9]+$ ]]; then
    echo "Xvfb gave no display: $(tail -5 "$dir/Xvfb.log" | tr '\n' ' ')" >&2
    cierra_pantalla
    return 1
  fi
  export DISPLAY=:$numero XAUTHORITY=$dir/Xauthority
}

# cierra_pantalla: the server ends on its own (removing its sockets) within 10 s, or it is killed. Safe
# under set -e (it runs from exit traps).
cierra_pantalla() {
  [ -n "${pantalla_pid:-}" ] || return 0
  local estado
  kill -TERM "$pantalla_pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    estado=
    read -r _ _ estado _ 2>/dev/null <"/proc/$pantalla_pid/stat" || true
    case $estado in '' | Z) break ;; esac
    sleep 0.1
  done
  kill -KILL "$pantalla_pid" 2>/dev/null || true
  wait "$pantalla_pid" 2>/dev/null || true
  pantalla_pid=
}

# Whether a window manager holds the screen: the root names its check window, which names itself.
gestor_en_pantalla() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-fA-F]*\).*/\1/p')
  [ -n "$id" ] && xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -qi "window id # $id\$"
}

# en_pantalla_propia [--gestor <window manager>] <width>x<height> <what it checks> <command...>: runs the
# command on a hidden X server of that size (under the window manager, when one is named), with home,
# runtime, configuration and X authority in a folder of this run (never the real home). Everything it
# starts runs in a session of its own, so that whatever outlives the command (the X server, a window
# manager, a bus) is ended by that group's id; the whole run is bounded. Returns the command's status.
en_pantalla_propia() {
  local gestor= pantalla que tmp grupo rc
  if [ "$1" = --gestor ]; then gestor=$2; shift 2; fi
  pantalla=$1 que=$2
  shift 2
  # Absolute, and made, or nothing runs: the session's home, cookie and logs go there (a TMPDIR that is
  # relative or missing would put them in / or in another session's folder).
  tmp=$(mktemp -d) && tmp=$(cd "$tmp" && pwd -P) && [ -n "$tmp" ] ||
    { echo "$que did not run: no temporary folder (TMPDIR=${TMPDIR:-})" >&2; return 1; }
  setsid timeout --foreground -k 10 280 \
    env HOME="$tmp" XDG_RUNTIME_DIR="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
    XDG_CACHE_HOME="$tmp/cache" \
    bash "${BASH_SOURCE[0]}" --sesion "$tmp" "$pantalla" "$que" "$gestor" "$@" &
  grupo=$!
  wait "$grupo"
  rc=$?
  # What is left ends on its own, so that the X server removes its sockets; only what is still there
  # after 10 s is killed.
  kill -TERM -- "-$grupo" 2>/dev/null
  for _ in $(seq 1 100); do kill -0 -- "-$grupo" 2>/dev/null || break; sleep 0.1; done
  kill -KILL -- "-$grupo" 2>/dev/null
  rm -rf "$tmp"
  [ "$rc" -eq 124 ] && echo "$que did not end within 280 s" >&2
  return "$rc"
}

[ "${BASH_SOURCE[0]}" = "$0" ] || return 0
set -uo pipefail
if [ "${1:-}" != --sesion ]; then
  gestor=()
  [ "${1:-}" = --gestor ] && { gestor=("$1" "${2:-}"); shift 2; }
  [ $# -ge 2 ] || { echo "usage: pantalla-propia.sh [--gestor <window manager>] <width>x<height> <command...>" >&2; exit 2; }
  necesita_pantalla
  en_pantalla_propia "${gestor[@]}" "$1" "$2" "${@:2}"
  exit $?
fi

# The inside of the session: --sesion <folder> <width>x<height> <what it checks> <window manager or "">
# <command...>. The window manager must take the screen (its check window on the root); when it does not,
# or the server gives no display, everything is tried once more on a new display, and then the check
# fails with what they said. The command never runs without its window manager.
{
  dir=$2 tam=$3 que=$4 gestor=$5
  shift 5
  gestor_pid=
  termina() {
    [ -n "$gestor_pid" ] && { kill -TERM "$gestor_pid" 2>/dev/null; wait "$gestor_pid" 2>/dev/null; }
    gestor_pid=
    cierra_pantalla
  }
  trap termina EXIT
  trap 'exit 143' TERM
  listo=0
  for intento in 1 2; do
    abre_pantalla "$tam" "$dir" || continue
    [ -z "$gestor" ] && { listo=1; break; }
    $gestor >"$dir/gestor.log" 2>&1 &
    gestor_pid=$!
    # Bounded by a hang, not a pace: a window manager that ends says why at once.
    for _ in $(seq 1 1200); do
      gestor_en_pantalla && break
      kill -0 "$gestor_pid" 2>/dev/null || break
      sleep 0.05
    done
    gestor_en_pantalla && { listo=1; break; }
    echo "$gestor did not take the screen of display $DISPLAY (attempt $intento): $(tail -5 "$dir/gestor.log" | tr '\n' ' ')" >&2
    termina
  done
  if [ $listo -eq 0 ]; then
    echo "$que did not run: no display${gestor:+ under $gestor} in two attempts (why above)" >&2
    exit 1
  fi
  "$@"
  exit $?
}
