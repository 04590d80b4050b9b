#!/bin/sh
# Installs what is missing, builds the program and plays:
#   scripts/play.sh [options] [rom.32x]
# Without a ROM operand the first .32x file in build/ (beside the program) is
# played. Set ZELK_BUILD_DIR to build elsewhere.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZELK_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh" "$build"
cmake --build "$build" --target zelk -j "$(nproc)"
exec "$build/zelk" "$@"
