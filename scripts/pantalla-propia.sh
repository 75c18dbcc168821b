# Sourced by the window checks that run on an X server of their own (atspi-names.sh, bajo-openbox.sh).

# Reports the check as skipped (77) for want of a package.
falta() {
  echo "skipped: $1 is missing (scripts/deps.sh installs it)" >&2
  exit 77
}

# en_pantalla_propia <width>x<height> <what it checks> <command...>: runs the command on a hidden X server
# of that size, with home, runtime, configuration and X authority in a folder of this run (never the real
# home). Everything it starts runs in a session of its own, so that whatever outlives the command (the X
# server, a window manager, a bus) is ended by that group's id; the whole run is bounded. Returns the
# command's status.
en_pantalla_propia() {
  local pantalla=$1 que=$2 tmp grupo rc
  shift 2
  tmp=$(mktemp -d)
  setsid timeout --foreground -k 10 280 \
    env HOME="$tmp" XDG_RUNTIME_DIR="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
    XDG_CACHE_HOME="$tmp/cache" XAUTHORITY="$tmp/Xauthority" \
    xvfb-run -a -f "$tmp/Xauthority" -s "-screen 0 ${pantalla}x24 -nolisten tcp" "$@" &
  grupo=$!
  wait "$grupo"
  rc=$?
  # What is left (the X server that xvfb-run told to end without waiting for it) ends on its own, which
  # removes its lock and socket in /tmp; only what is still there after 10 s is killed.
  kill -TERM -- "-$grupo" 2>/dev/null
  for _ in $(seq 1 100); do kill -0 -- "-$grupo" 2>/dev/null || break; sleep 0.1; done
  kill -KILL -- "-$grupo" 2>/dev/null
  rm -rf "$tmp"
  [ "$rc" -eq 124 ] && echo "$que did not end within 280 s" >&2
  return "$rc"
}
