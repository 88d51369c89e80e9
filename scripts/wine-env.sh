# SPDX-License-Identifier: MIT
# Sourced by the Windows scripts: finds Wine and makes a prefix inside the build tree, set up once
# for how its programs are run.
#
#   quillon_wine_prefix DIR MODE   use the prefix DIR (made on first use) and set it up for MODE:
#                                  null  no display: Wine's null graphics driver (tests)
#                                  x11   an X display (Xvfb screen shots): unmanaged, undecorated
#                                        windows and Wine's own fonts
#   quillon_wine_stop              stops the prefix's wine server (for the caller's EXIT trap)
#
# Sets $wine and $wineserver. The caller has already changed to the top of the tree.

wine="$(command -v wine64 || true)"
[[ -n "$wine" ]] || wine=/usr/lib/wine/wine64
wineserver="$(command -v wineserver || true)"
[[ -n "$wineserver" ]] || wineserver=/usr/lib/wine/wineserver
[[ -x "$wineserver" ]] || wineserver=/usr/lib/wine/wineserver64

quillon_wine_stop() {
  "$wineserver" -k >/dev/null 2>&1 || true
}

quillon_wine_prefix() {
  local mode="$2"
  export WINEPREFIX="$1"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono/Gecko install prompts
  mkdir -p "$(dirname "$WINEPREFIX")"
  # A wine server started by a test would hold ctest's output pipes open and ctest would never
  # finish: start it first, detached from our output (one may be running for this prefix already).
  "$wineserver" -p >/dev/null 2>&1 || true
  "$wine" cmd /c exit >/dev/null 2>&1  # creates the prefix on first use
  local marker="$WINEPREFIX/.quillon-mode-$mode"
  [[ -e "$marker" ]] && return 0
  case "$mode" in
    null)
      "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
      ;;
    x11)
      # Wine's own fonts, or the dialog font is replaced by a wider one.
      mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
      cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
      # Wine draws frame and caption itself, and no window manager is needed (a managed modal
      # window costs about two seconds).
      "$wine" reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f >/dev/null 2>&1 || true
      "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
      "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
      ;;
    *)
      echo "quillon_wine_prefix: unknown mode $mode" >&2
      return 2
      ;;
  esac
  # The server reads the registry when it starts.
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w >/dev/null 2>&1 || true
  "$wineserver" -p >/dev/null 2>&1 || true
  # The restart ended Wine's own services; start them again here, detached from our output, or the
  # first test starts them holding ctest's pipes.
  "$wine" cmd /c exit >/dev/null 2>&1
  rm -f "$WINEPREFIX"/.quillon-mode-*
  touch "$marker"
}
