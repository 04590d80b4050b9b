#!/bin/sh
# Builds the Windows program (scripts/build-windows.sh) and runs its tests under
# Wine: the test program test_windows is built for Linux in the plain build
# folder and runs build-windows/zelk/zelk.exe under a virtual X server.
#
#   scripts/test-windows.sh
#   ZELK_BUILD_DIR=dir            Linux build folder (default build/)
#   ZELK_WINDOWS_BUILD_DIR=dir    Windows build folder (default build-windows/)
#   ZELK_WINDOWS_CACHE=dir        SDL2's build and Wine's prefix are kept here
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZELK_BUILD_DIR:-$root/build}"
win_build="${ZELK_WINDOWS_BUILD_DIR:-$root/build-windows}"
cache="${ZELK_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zelkmere-windows}"

PACKAGES="wine wine64 xvfb xauth xdotool"
"$(dirname "$0")/install-missing.sh" $PACKAGES

start=$(date +%s)
ZELK_WINDOWS_BUILD_DIR="$win_build" ZELK_WINDOWS_CACHE="$cache" "$root/scripts/build-windows.sh"
echo "=== Windows build: $(( $(date +%s) - start )) s"

"$root/scripts/setup.sh" "$build" >/dev/null
cmake --build "$build" --target test_windows -j 2

# A Wine prefix of the project's own, made once; its server is ended at the
# end so no Wine process outlives the tests.
export WINEPREFIX="$cache/wine-prefix"
export WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "=== making the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
fi

export ZELK_WINDOWS_DIR="$win_build/zelk"
status=0
(cd "$build" && xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure --timeout 300 -R '^WindowsProgram\.') || status=1
wineserver -k 2>/dev/null || true
exit $status
