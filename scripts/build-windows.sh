#!/bin/sh
# Builds the Windows program on Debian 12: installs the mingw-w64 cross
# toolchain and zlib for it, builds SDL2 for 64-bit Windows from Debian's own
# SDL2 source package (once; later runs reuse the cached build), then builds
# zelk.exe and gathers a folder that runs as it is on Windows 10 and later:
#
#   scripts/build-windows.sh          ->  build-windows/zelk/zelk.exe, SDL2.dll
#
#   ZELK_WINDOWS_BUILD_DIR=dir        build folder (default build-windows/)
#   ZELK_WINDOWS_CACHE=dir            where SDL2's build is kept between runs
#                                     (default ~/.cache/zelkmere-windows)
#   ZELK_WINDOWS_JOBS=n               parallel compile jobs (default 2)
#
# The C and C++ runtimes are linked statically; zlib is linked statically too,
# so SDL2.dll is the only library the folder carries.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZELK_WINDOWS_BUILD_DIR:-$root/build-windows}"
cache="${ZELK_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zelkmere-windows}"
jobs="${ZELK_WINDOWS_JOBS:-2}"
triple=x86_64-w64-mingw32

# SDL2 as Debian 12 ships it; the cache folder is named after the exact
# version, so a changed pin builds afresh beside the old one.
SDL2_SOURCE_PACKAGE=libsdl2
SDL2_DEBIAN_VERSION=2.26.5+dfsg-1

PACKAGES="g++-mingw-w64-x86-64 libz-mingw-w64-dev cmake make dpkg-dev xz-utils"

"$(dirname "$0")/install-missing.sh" $PACKAGES

# --- SDL2 for Windows, built once ------------------------------------------------
sdl_cache="$cache/sdl2-$SDL2_DEBIAN_VERSION"
sdl_prefix="$sdl_cache/prefix"

# apt with a private configuration: the system's entries turned into source
# entries, in lists of its own, so the system's apt set-up stays untouched.
private_apt() {
    apt_dir="$sdl_cache/apt"
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    : > "$apt_dir/sources.list"
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list > "$apt_dir/sources.list"
    fi
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
    done
    apt-get -o Dir::Etc::SourceList="$apt_dir/sources.list" \
            -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
            -o Dir::State::Lists="$apt_dir/lists" \
            -o Dir::Cache="$apt_dir/cache" \
            -o APT::Sandbox::User="$(id -un)" "$@"
}

build_sdl2() {
    echo "=== SDL2 $SDL2_DEBIAN_VERSION for Windows (built once into $sdl_cache)"
    rm -rf "$sdl_cache/source" "$sdl_cache/build" "$sdl_prefix"
    mkdir -p "$sdl_cache/source"
    private_apt update -q
    (cd "$sdl_cache/source" &&
        private_apt source -q --download-only "$SDL2_SOURCE_PACKAGE=$SDL2_DEBIAN_VERSION" &&
        dpkg-source -x --no-check ./*.dsc tree >/dev/null)
    # dpkg-source has applied Debian's two patches (install layout and test
    # fonts); neither touches what a Windows build compiles.
    cmake -S "$sdl_cache/source/tree" -B "$sdl_cache/build" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sdl_prefix" \
        -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF >/dev/null
    cmake --build "$sdl_cache/build" -j "$jobs"
    cmake --install "$sdl_cache/build" >/dev/null
    rm -rf "$sdl_cache/build" "$sdl_cache/source/tree"
    touch "$sdl_cache/complete"
}

if [ ! -f "$sdl_cache/complete" ]; then
    build_sdl2
fi

# --- the program -------------------------------------------------------------------
launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
cmake -S "$root" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSDL2_DIR="$sdl_prefix/lib/cmake/SDL2" \
    -DZELK_TESTS=OFF -DZELK_BENCH=OFF $launcher >/dev/null
cmake --build "$build" --target zelk -j "$jobs"

# The folder to hand out: the program and the one library it loads. The
# program keeps its symbols, so that the offset of a crash line can be looked
# up (x86_64-w64-mingw32-addr2line -e zelk.exe 0x140000000+offset).
out="$build/zelk"
rm -rf "$out"
mkdir -p "$out"
cp "$build/zelk.exe" "$out/"
$triple-strip --strip-debug -o "$out/SDL2.dll" "$sdl_prefix/bin/SDL2.dll"
echo "=== $out: $(cd "$out" && echo *)"
