# Sourced by the scripts that run Windows programs. Knows which of the two
# Windows builds this machine can run and how to start each under Wine.
#
# Debian's `wine` wrapper always starts the 32-bit loader when it is
# installed, and a kernel without 32-bit support answers "Exec format error";
# so each word size is started through its own loader, in a prefix of its own
# (a 32-bit prefix cannot start 64-bit programs).

dtm_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dtm_loader32=/usr/lib/wine/wine
dtm_loader64=/usr/lib/wine/wine64

# Sets DTM_RUNS_WIN32 (yes or no) and DTM_WIN32_WHY (why not), once per run:
# the answer is exported for the scripts this one starts.
# DTM_NO_WIN32=1 makes a machine that runs 32-bit programs behave as one that
# does not, to try the 64-bit-only path.
dtm_probe_win32() {
  [ -n "${DTM_RUNS_WIN32:-}" ] && return 0
  local out
  DTM_RUNS_WIN32=no
  if [ "${DTM_NO_WIN32:-0}" = 1 ]; then
    DTM_WIN32_WHY="DTM_NO_WIN32=1 is set"
  elif [ ! -x "$dtm_loader32" ]; then
    DTM_WIN32_WHY="Wine's 32-bit loader $dtm_loader32 is missing (Debian package wine32:i386; scripts/bootstrap.sh installs it)"
  elif ! out=$("$dtm_loader32" --version 2>&1); then
    case "$out" in
      *"Exec format error"*) DTM_WIN32_WHY="this kernel runs no 32-bit programs ($dtm_loader32: Exec format error)" ;;
      *) DTM_WIN32_WHY="Wine's 32-bit loader does not start: $out" ;;
    esac
  else
    DTM_RUNS_WIN32=yes
    DTM_WIN32_WHY=
  fi
  export DTM_RUNS_WIN32 DTM_WIN32_WHY
}

# The Windows build of a word size: its preset name and folder.
dtm_build_of() {
  case "$1" in
    32) echo windows ;;
    64) echo windows64 ;;
  esac
}

# Picks the Windows build to run on this machine: the 32-bit one where it
# can run, otherwise the 64-bit one. Sets dtm_bits, dtm_preset and
# dtm_picked, a sentence that says which and why.
dtm_pick_build() {
  dtm_probe_win32
  if [ "$DTM_RUNS_WIN32" = yes ]; then
    dtm_bits=32
    dtm_picked="the 32-bit build (windows)"
  else
    dtm_bits=64
    dtm_picked="the 64-bit build (windows64): the 32-bit one cannot run here, $DTM_WIN32_WHY"
  fi
  dtm_preset=$(dtm_build_of "$dtm_bits")
}

# Wine names Unix files in the character set of the locale it starts in: in
# the POSIX locale, which is all a fresh Debian machine has, a name that is
# not ASCII cannot be named at all, and a file by such a name is out of
# reach, silently. Where the locale's character set is not UTF-8, Wine gets
# LC_CTYPE=C.UTF-8, which every Debian machine has; the language settings
# that name a locale the machine has stay, those that name one it has not
# generated go (while one of them is missing, a program gets no locale at
# all). Says in one line what it changed; the scripts it starts inherit the
# change and say nothing.
dtm_locale_usable() {
  case "$1" in C | POSIX) return 0 ;; esac
  [ -z "$(LC_ALL=$1 locale 2>&1 >/dev/null)" ]
}

dtm_wine_locale() {
  local charmap dropped=() var
  charmap=$(locale charmap 2>/dev/null) || charmap=
  [ "$charmap" = UTF-8 ] && return 0
  if [ -n "${LC_ALL:-}" ]; then
    # LC_ALL overrides every other setting: its language becomes LANG's.
    if dtm_locale_usable "$LC_ALL"; then
      LANG=$LC_ALL
      export LANG
    else
      dropped+=("LC_ALL=$LC_ALL")
    fi
    unset LC_ALL
  fi
  for var in LANG LC_CTYPE LC_MESSAGES LC_COLLATE LC_TIME LC_NUMERIC LC_MONETARY LC_PAPER LC_NAME \
    LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION; do
    [ -n "${!var:-}" ] || continue
    [ "$var" != LC_CTYPE ] && dtm_locale_usable "${!var}" && continue
    [ "$var" != LC_CTYPE ] && dropped+=("$var=${!var}")
    unset "$var"
  done
  LC_CTYPE=C.UTF-8
  export LC_CTYPE
  local said="wine: the locale's character set is ${charmap:-unknown}, in which Wine cannot name a file that is not ASCII: Wine runs with LC_CTYPE=C.UTF-8, LANG=${LANG:-(unset)}"
  [ ${#dropped[@]} -eq 0 ] || said+="; left out, as this machine has not generated them: ${dropped[*]}"
  echo "$said" >&2
  if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
    echo "wine: C.UTF-8 is missing on this machine (Debian package libc-bin); files whose names are not ASCII are out of Wine's reach" >&2
  fi
}

# The base of the tests' prefixes at a system DPI: the word size completes it.
dtm_test_prefix_base() {
  if [ "$1" = 96 ]; then
    echo "$dtm_root/build/wine-test-prefix"
  else
    echo "$dtm_root/build/wine-test-prefix-dpi$1-"
  fi
}

# Sets up the environment for Wine programs of one word size: WINEARCH,
# WINEPREFIX (build/wine-prefix32 or -64 unless DTM_PREFIX_BASE names another
# base), WINELOADER and dtm_loader, the loader to start them with. Fails with
# a message saying what is missing.
dtm_use_wine() {
  local bits=$1 base=${DTM_PREFIX_BASE:-$dtm_root/build/wine-prefix}
  case "$bits" in
    32) WINEARCH=win32; dtm_loader=$dtm_loader32 ;;
    64) WINEARCH=win64; dtm_loader=$dtm_loader64 ;;
    *) echo "wine: the word size must be 32 or 64, not '$bits'" >&2; return 2 ;;
  esac
  if [ ! -x "$dtm_loader" ]; then
    echo "wine: $dtm_loader is missing; run scripts/bootstrap.sh (Debian packages wine, wine64, wine32:i386)" >&2
    return 1
  fi
  if [ "$bits" = 32 ]; then
    dtm_probe_win32
    if [ "$DTM_RUNS_WIN32" != yes ]; then
      echo "wine: cannot run 32-bit Windows programs here: $DTM_WIN32_WHY; use the 64-bit build (preset windows64)" >&2
      return 1
    fi
  fi
  dtm_wine_locale
  WINEPREFIX=$base$bits
  WINELOADER=$dtm_loader
  export WINEARCH WINEPREFIX WINELOADER
}
