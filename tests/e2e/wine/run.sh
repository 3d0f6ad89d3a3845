#!/bin/sh
# Runs the end-to-end cases with the Windows build's vx_cli.exe and
# vx_sim.exe under Wine, plus the checks of the executable without a lab.
# Usage: tests/e2e/wine/run.sh LINUX_BUILD WINDOWS_BUILD
#
# The Wine prefix belongs to the Windows build folder and is set up once.
# One wineserver stays up for the whole run, so that each of the many
# program starts costs a fraction of a second instead of a server start.
set -e
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
export WINEPREFIX="$windows/wine" WINEDEBUG=-all WINEARCH=win64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # No Mono or Gecko: a console program needs neither, and asking for
    # them would stop an unattended run.
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init > "$windows/wineboot.log" 2>&1 ||
        { cat "$windows/wineboot.log"; exit 1; }
    wineserver --wait
fi
wineserver --persistent
trap 'wineserver --kill' EXIT INT TERM
VX_E2E_WINDOWS="$windows" "$linux/tests/e2e/e2e_tests" --gtest_filter='Cases/*:WineHost.*' --gtest_brief=1
