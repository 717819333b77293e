#!/usr/bin/env bash
# Runs a Windows program of the given word size under Wine, in a prefix of
# the project's (build/wine-prefix32 or build/wine-prefix64 unless
# DTM_PREFIX_BASE names another base), making the prefix on first use; a
# prefix made with DTM_WINE_DPI set has that system DPI.
#   wine.sh 32|64 [PROGRAM [ARGUMENTS...]]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-host.sh"
[ $# -ge 1 ] || { echo "usage: wine.sh 32|64 [PROGRAM [ARGUMENTS...]]" >&2; exit 2; }
bits=$1
shift
dtm_use_wine "$bits"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko downloads: nothing here needs them, and there is no network.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

mkdir -p "$WINEPREFIX"
if [ ! -f "$WINEPREFIX/.dtm-ready" ]; then
  # Tests run in parallel; one of them makes the prefix, the others wait.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.dtm-ready" ]; then
    # Wine's services keep whatever output they were started with: a file, not a pipe.
    out="$WINEPREFIX.wineboot.log"
    if ! "$dtm_loader" wineboot.exe -i </dev/null >"$out" 2>&1; then
      echo "wine: making the $bits-bit prefix $WINEPREFIX failed:" >&2
      tail -5 "$out" >&2
      exit 1
    fi
    # Wine's own fonts (Tahoma, Marlett for the caption buttons) where this
    # Wine build finds them: in the Windows fonts folder.
    cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    # A Japanese Windows links its interface fonts to a Japanese face; here
    # that face is Noto Sans CJK JP.
    for face in Tahoma "Tahoma Bold" "MS Shell Dlg" "MS Shell Dlg 2"; do
      "$dtm_loader" reg.exe add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
        /v "$face" /t REG_MULTI_SZ /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK JP' /f >/dev/null 2>&1
    done
    if [ -n "${DTM_WINE_DPI:-}" ] && [ "$DTM_WINE_DPI" != 96 ]; then
      # The system DPI, which Wine reads here when each program starts.
      "$dtm_loader" reg.exe add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$DTM_WINE_DPI" /f \
        >/dev/null 2>&1
    fi
    if [ "${DTM_WINE_UNMANAGED:-0}" = 1 ]; then
      # The tests' display has no window manager: Wine then places and frames
      # its windows itself instead of waiting for a manager that never answers.
      "$dtm_loader" reg.exe add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    fi
    wineserver -w
    touch "$WINEPREFIX/.dtm-ready"
  fi
  flock -u 9
  exec 9>&-
fi
[ $# -gt 0 ] || exit 0
exec "$dtm_loader" "$@"
