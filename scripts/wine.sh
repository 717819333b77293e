#!/usr/bin/env bash
# Runs a Windows program under a Wine prefix of the project (build/wine-prefix
# unless WINEPREFIX names another), making the prefix on first use.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$root/build/wine-prefix}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko downloads: nothing here needs them, and there is no network.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

mkdir -p "$WINEPREFIX"
if [ ! -f "$WINEPREFIX/.dtm-ready" ]; then
  # Tests run in parallel; one of them makes the prefix, the others wait.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.dtm-ready" ]; then
    wineboot -i >/dev/null 2>&1 || true
    # Wine's own fonts (Tahoma, Marlett for the caption buttons) where this
    # Wine build finds them: in the Windows fonts folder.
    cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    # A Japanese Windows links its interface fonts to a Japanese face; here
    # that face is Noto Sans CJK JP.
    for face in Tahoma "Tahoma Bold" "MS Shell Dlg" "MS Shell Dlg 2"; do
      wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
        /v "$face" /t REG_MULTI_SZ /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK JP' /f >/dev/null 2>&1
    done
    if [ "${DTM_WINE_UNMANAGED:-0}" = 1 ]; then
      # The tests' display has no window manager: Wine then places and frames
      # its windows itself instead of waiting for a manager that never answers.
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    fi
    wineserver -w
    touch "$WINEPREFIX/.dtm-ready"
  fi
  flock -u 9
  exec 9>&-
fi
[ $# -gt 0 ] || exit 0
exec wine "$@"
