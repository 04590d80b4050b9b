#!/bin/sh
# Installs what building, playing and testing Zelkmere needs on Debian 12 and
# configures a build folder. Packages already present are not fetched again,
# so a second run costs a few dpkg look-ups.
#
#   scripts/setup.sh BUILD_DIR [extra cmake arguments...]
set -eu

PACKAGES="build-essential cmake pkg-config libsdl2-dev zlib1g-dev libgtest-dev
libbenchmark-dev xvfb xauth xdotool imagemagick x11-utils libgl1-mesa-dri
libegl-mesa0 libglx-mesa0"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    echo "installing:$missing"
    as_root=""
    if [ "$(id -u)" -ne 0 ]; then
        as_root="sudo"
    fi
    $as_root apt-get update
    DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y --no-install-recommends $missing
fi

if [ $# -ge 1 ]; then
    build_dir="$1"
    shift
    cmake -S "$(dirname "$0")/.." -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
