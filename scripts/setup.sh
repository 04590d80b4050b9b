#!/bin/sh
# Installs what building, playing and testing Zelkmere needs on Debian 12 and
# configures a build folder. Packages already present are not fetched again,
# so a second run costs a few dpkg look-ups.
#
#   scripts/setup.sh BUILD_DIR [extra cmake arguments...]
set -eu

# The last line is the Windows program's: the mingw-w64 cross compiler, zlib
# for it, what building SDL2 from Debian's source package needs, and Wine to
# run the tests (64-bit only: the program is a 64-bit one).
PACKAGES="build-essential cmake pkg-config libsdl2-dev zlib1g-dev libgtest-dev
libbenchmark-dev xvfb xauth xdotool imagemagick x11-utils libgl1-mesa-dri
libegl-mesa0 libglx-mesa0 nlohmann-json3-dev gcc-m68k-linux-gnu binutils-sh-elf
g++-mingw-w64-x86-64 libz-mingw-w64-dev dpkg-dev xz-utils wine wine64"

"$(dirname "$0")/install-missing.sh" $PACKAGES

if [ $# -ge 1 ]; then
    build_dir="$1"
    shift
    cmake -S "$(dirname "$0")/.." -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
