#!/bin/sh
# Runs a Windows program under Wine in one Wine prefix, as CTest and the build run the programs of
# a cross build: the MinGW-w64 toolchain file names this script as CMAKE_CROSSCOMPILING_EMULATOR,
# with the build tree's prefix, wine and wineserver.
#   sh wine_run.sh PREFIX WINE WINESERVER PROGRAM [ARGUMENT...]
#
# The prefix is PREFIX whatever WINEPREFIX says, so the programs never touch ~/.wine; Wine creates
# it on first use. Its session (the server, and the services Wine starts in it) is begun here with
# its output going nowhere, and kept for 60 s past its last program, so that the programs which
# follow find it running and start at once. A session begun by the program itself would hold the
# program's output open, and a test's runner waiting on it, for as long as the session lasted.
# Beginning it is done by one program at a time (under flock, where the system has it): several
# starting at once on a new prefix would trip over each other. Then the program replaces this
# script, so its process is the program's own.
prefix=$1
wine=$2
wineserver=$3
shift 3
WINEPREFIX=$prefix
# Wine's own diagnostics, unless asked for; no prompt to install Wine's .NET and HTML engines into
# a new prefix, and no menu entries or file associations written to the user's desktop.
: "${WINEDEBUG=-all}"
: "${WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d}"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

# The lock's descriptor is closed for the server and wineboot, which outlive this script: the lock
# would otherwise stay held for as long as the session lasts.
begin_session() {
  mkdir -p "$prefix" || exit 1
  # Status 0: a server of its own began; 2: one runs already.
  "$wineserver" -p60 </dev/null >/dev/null 2>&1 9>&-
  if [ $? -eq 0 ]; then
    "$wine" wineboot --init </dev/null >/dev/null 2>"$prefix.log" 9>&- || {
      status=$?
      echo "wine_run.sh: wineboot --init in $prefix failed (status $status):" >&2
      cat "$prefix.log" >&2
      exit $status
    }
  fi
}

if command -v flock >/dev/null 2>&1; then
  (
    flock 9 || exit 1
    begin_session
  ) 9>"$prefix.lock" || exit $?
else
  begin_session
fi
exec "$wine" "$@"
