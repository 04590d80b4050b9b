#!/bin/sh
# Measures what fuzzing reached: builds the harnesses' replay programs with
# clang's source-based coverage, runs each over its corpus and seeds (as
# scripts/fuzz.sh left them), and prints the line and branch coverage of the
# sources that harness is about. Needs clang, llvm-profdata and llvm-cov;
# without them it says so and exits 0.
#
#   scripts/fuzz-coverage.sh [HARNESS...]   default: all six
#   ZELK_FUZZ_BUILD_DIR=dir                 where scripts/fuzz.sh built and
#                                           kept its corpora (build-fuzz)
#   ZELK_FUZZ_COVERAGE_DIR=dir              the coverage build (build-fuzz-cov)
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
fuzz="${ZELK_FUZZ_BUILD_DIR:-$root/build-fuzz}"
build="${ZELK_FUZZ_COVERAGE_DIR:-$root/build-fuzz-cov}"
harnesses="${*:-state_file emulator_state settings cartridge scene fill cmdline}"

for tool in clang++ clang llvm-profdata llvm-cov; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "=== fuzz coverage: $tool not found, skipped"
        exit 0
    fi
done
launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
if ! cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_FUZZ=ON -DZELK_FUZZ_COVERAGE=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $launcher >/dev/null ||
   ! cmake --build "$build" -j "${ZELK_FUZZ_JOBS:-$(nproc)}" >/dev/null; then
    echo "=== fuzz coverage build FAILED"
    exit 1
fi

# The sources each harness is there to test.
sources() {
    case "$1" in
        state_file) echo core/state_file.cpp console/stand_in/state_chunks.cpp ;;
        emulator_state) echo core/state_file.cpp core/emulator_state.cpp console/machine/machine_state.cpp ;;
        settings) echo shell/settings.cpp shell/decimal_number.cpp ;;
        cartridge) echo core/core.cpp console/stand_in/stand_in.cpp console/stand_in/cartridge_program.cpp ;;
        # (the capture hooks and the in-between pictures are not the builder's)
        scene) (cd "$root" && ls hle/*.cpp | grep -v -e hle/capture.cpp -e hle/smooth.cpp) ;;
        fill) echo check/sh2_fill.cpp check/sh2_clip.cpp check/sh2_span.cpp ;;
        cmdline) echo shell/cmdline.cpp shell/decimal_number.cpp ;;
    esac
}

[ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
for h in $harnesses; do
    inputs=""
    for d in "$fuzz/corpus/$h" "$fuzz/seeds/$h"; do
        [ -d "$d" ] && inputs="$inputs $d"
    done
    if [ -z "$inputs" ]; then
        echo "=== $h: no corpus in $fuzz (run scripts/fuzz.sh first)"
        continue
    fi
    rm -f "$build/$h.profraw"
    LLVM_PROFILE_FILE="$build/$h.profraw" "$build/replay_$h" $inputs >/dev/null 2>"$build/replay_$h.log"
    if ! llvm-profdata merge -o "$build/$h.profdata" "$build/$h.profraw"; then
        echo "=== $h: no coverage data (see $build/replay_$h.log)"
        continue
    fi
    echo "=== $h: $(tail -1 "$build/replay_$h.log")"
    # llvm-cov names the files relative to their common folder.
    llvm-cov report "$build/replay_$h" -instr-profile="$build/$h.profdata" |
        awk -v wanted="$(sources "$h")" '
            BEGIN { n = split(wanted, w, " "); for (i = 1; i <= n; i++) keep[w[i]] = 1
                    printf "    %-28s %-18s %-18s %s\n", "file", "lines", "branches", "functions" }
            $1 in keep {
                printf "    %-28s %5d/%-5d %5.1f%% %5d/%-5d %5.1f%% %4d/%-4d %5.1f%%\n", $1,
                       $8 - $9, $8, $8 ? 100 * ($8 - $9) / $8 : 100, $11 - $12, $11, $11 ? 100 * ($11 - $12) / $11 : 100,
                       $5 - $6, $5, $5 ? 100 * ($5 - $6) / $5 : 100
                lines += $8; lines_missed += $9; branches += $11; branches_missed += $12
                functions += $5; functions_missed += $6 }
            END { printf "    %-28s %5d/%-5d %5.1f%% %5d/%-5d %5.1f%% %4d/%-4d %5.1f%%\n", "together",
                         lines - lines_missed, lines, lines ? 100 * (lines - lines_missed) / lines : 100,
                         branches - branches_missed, branches, branches ? 100 * (branches - branches_missed) / branches : 100,
                         functions - functions_missed, functions, functions ? 100 * (functions - functions_missed) / functions : 100 }'
done
