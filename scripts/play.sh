#!/bin/sh
# Installs what is missing, builds the program and plays:
#   scripts/play.sh [options] [rom.32x]
# Without a ROM operand the first .32x file in build/ (beside the program) is
# played. When there is none either, the demo race is played instead: a
# synthetic demo cartridge for the program's stand-in machine (not the game),
# written once into build/demo/ (not beside the program, so that it never
# stands in the way of a ROM put there) and given as the ROM operand.
# Set ZELK_BUILD_DIR to build elsewhere.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZELK_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh" "$build"
cmake --build "$build" --target zelk zelk-demo-cartridge -j "$(nproc)"

# Is there a ROM operand? The program's options "bd:fgl:o:p:r:t:v": d, l, o,
# p, r and t take an argument (attached or the next word); "--" ends them.
has_operand=0
wants_argument=0
options_done=0
for word in "$@"; do
    if [ "$options_done" = 1 ]; then
        has_operand=1
    elif [ "$wants_argument" = 1 ]; then
        wants_argument=0
    else
        case "$word" in
        --) options_done=1 ;;
        -?*)
            rest="${word#-}"
            while [ -n "$rest" ]; do
                letter="${rest%"${rest#?}"}"
                rest="${rest#?}"
                case "$letter" in
                d|l|o|p|r|t)
                    [ -z "$rest" ] && wants_argument=1
                    break ;;
                esac
            done ;;
        *) has_operand=1 ;;
        esac
    fi
done

if [ "$has_operand" = 0 ] && [ -z "$(find "$build" -maxdepth 1 -iname '?*.32x' -print -quit)" ]; then
    demo="$build/demo/zelk-demo.32x"
    if [ ! -f "$demo" ] || [ "$build/zelk-demo-cartridge" -nt "$demo" ]; then
        mkdir -p "$build/demo"
        "$build/zelk-demo-cartridge" "$demo" > /dev/null
    fi
    echo "No ROM given or found in $build: playing the demo race $demo, a synthetic demo cartridge (not the game)."
    exec "$build/zelk" "$@" "$demo"
fi
exec "$build/zelk" "$@"
