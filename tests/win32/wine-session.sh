# A Wine desktop for RelayPad's Windows program, shared by scripts/test-windows and scripts/run-windows
# (sourced, not run), after scripts/install-deps. They call, in this order:
#   start_private_display       Xvfb with openbox on a free display; exports DISPLAY
#   prepare_wine_prefix DIR     a persistent wineserver, then the prefix (made once, without questions)
# and stop_wine_session from their exit trap. Set `scratch` to a temporary folder first.

session_pids=()

start_private_display() {
  # Xvfb picks a free display number itself and reports it once it accepts connections.
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
  session_pids+=($!)
  local _
  for _ in $(seq 100); do
    [[ -s "$scratch/display" ]] && break
    sleep 0.1
  done
  if [[ ! -s "$scratch/display" ]]; then
    echo "Xvfb did not start:" >&2
    cat "$scratch/xvfb.log" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$scratch/display")"
  export DISPLAY
  # Without a window manager Wine stalls about two seconds in every DestroyWindow.
  openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
  session_pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
}

prepare_wine_prefix() {
  export WINEPREFIX="$1" WINEDEBUG=-all
  # No offers to download Wine's .NET and HTML engines: nothing here needs them.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  # One session per prefix: another one's exit would end this one's server.
  exec {wine_session_lock}>"$WINEPREFIX/.session-lock"
  if ! flock -n "$wine_session_lock"; then
    echo "Another session uses the Wine prefix $WINEPREFIX" >&2
    return 1
  fi
  # Every program of the session talks to one server that runs until stop_wine_session. A server that a Wine
  # program starts by itself (wineboot's too; Debian's starts them with -p0) shuts down as soon as its last
  # program ends: it closes its socket while the next program connects ("wine client error: recvmsg:
  # Connection reset by peer") and ends the programs that joined it meanwhile, before they print anything.
  # So a server left in this prefix is ended, and the persistent one starts before any program, wineboot
  # included. Its output goes away from ours, and it holds no lock of the session.
  wineserver -k >/dev/null 2>&1 </dev/null || true
  wineserver -w >/dev/null 2>&1 </dev/null || true
  if ! wineserver -p >/dev/null 2>&1 </dev/null {wine_session_lock}>&-; then
    echo "The Wine server of $WINEPREFIX did not start" >&2
    return 1
  fi
  wine_server_started=1
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "Creating the Wine prefix $WINEPREFIX"
    wineboot -i >"$scratch/wineboot.log" 2>&1 </dev/null
  fi
  # Wine's services start here, not in the first test program.
  wine cmd /c exit >/dev/null 2>&1 </dev/null
  # Wine's menus and title bars link to a Japanese face of Windows; the Noto face stands in for it.
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /t REG_SZ /d 'Noto Sans CJK JP' /f \
    >/dev/null 2>&1 </dev/null
}

stop_wine_session() {
  local i pid
  # Only the session's own server, never that of the session that holds the prefix. Fails when the server has
  # ended already; the display still has to go.
  if [[ -n "${wine_server_started:-}" ]]; then
    wineserver -k 2>/dev/null || true
  fi
  for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
    pid="${session_pids[i]}"
    if kill "$pid" 2>/dev/null; then
      wait "$pid" 2>/dev/null || true
    fi
  done
  return 0
}
