# A Wine desktop for RelayPad's Windows program, shared by scripts/test-windows and scripts/run-windows
# (sourced, not run), after scripts/install-deps. They call, in this order:
#   start_private_display       Xvfb with openbox on a free display; exports DISPLAY
#   prepare_wine_prefix DIR     the prefix (made once, without questions), a persistent wineserver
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
  mkdir -p "$(dirname "$WINEPREFIX")"
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "Creating the Wine prefix $WINEPREFIX"
    wineboot -i >"$scratch/wineboot.log" 2>&1 </dev/null
  fi
  # A server that runs on, with its output away from ours, keeps Wine's services from inheriting the pipes of
  # cmake and ctest (test discovery would wait on them). One still running in the prefix serves as well.
  wineserver -p >/dev/null 2>&1 </dev/null || true
  wine cmd /c exit >/dev/null 2>&1 </dev/null
  # Wine's menus and title bars link to a Japanese face of Windows; the Noto face stands in for it.
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /t REG_SZ /d 'Noto Sans CJK JP' /f \
    >/dev/null 2>&1 </dev/null
}

stop_wine_session() {
  local i pid
  # Fails when the server has ended already; the display still has to go.
  if [[ -n "${WINEPREFIX:-}" ]]; then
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
