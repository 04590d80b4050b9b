#!/bin/sh
# Builds the libFuzzer harnesses of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer), writes their seed corpora, and runs each for
# the given time. Exits non-zero when a harness finds a crash, a hang or a
# broken invariant (the input is kept under BUILD/findings/HARNESS/). Without
# clang it says so and exits 0.
#
#   scripts/fuzz.sh [SECONDS [HARNESS...]]   SECONDS per harness (default 60);
#                                            harnesses: state_file emulator_state settings
#                                            cartridge scene fill cmdline
#   ZELK_FUZZ_BUILD_DIR=dir                  build folder (default build-fuzz)
#   ZELK_FUZZ_JOBS=n                         build jobs (default: the cores)
#   ZELK_FUZZ_RUNS=n                         also stop each harness after n
#                                            executions
# The harnesses' files go to TMPDIR, or to /dev/shm when TMPDIR is not set
# and it can be written (the state, settings and cartridge harnesses write a
# file every run; on a disk that alone would halve their speed).
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZELK_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
harnesses="${*:-state_file emulator_state settings cartridge scene fill cmdline}"

if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
    echo "=== fuzz: clang not found, fuzzing skipped"
    exit 0
fi
launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
echo "=== fuzz build in $build"
if ! cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_FUZZ=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $launcher >/dev/null ||
   ! cmake --build "$build" -j "${ZELK_FUZZ_JOBS:-$(nproc)}"; then
    echo "=== fuzz build FAILED"
    exit 1
fi
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
# The longest input each harness is given: enough for every structure it
# reads (a state with every chunk cut short, a settings file of many lines, a
# polygon record and its lines, a scene block with its memory patches), short
# enough that a run stays fast.
max_len() {
    case "$1" in
        state_file|emulator_state) echo 16384 ;;
        settings) echo 4096 ;;
        cartridge) echo 8192 ;;
        scene) echo 16384 ;;
        fill) echo 512 ;;
        *) echo 1024 ;;
    esac
}
runs="${ZELK_FUZZ_RUNS:--1}"
# Seeds are made afresh each run; inputs the fuzzer found are kept beside them.
export ASAN_OPTIONS="detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The old seeds go first, so a harness left without seeds shows here too.
rm -rf "$build/seeds"
"$build/fuzz_seeds" "$build/seeds" >/dev/null || exit 1

failed=0
for h in $harnesses; do
    mkdir -p "$build/corpus/$h" "$build/findings/$h"
    echo "=== fuzz_$h for ${seconds}s"
    # Without seeds the harness would stop at once, which reads as a finding.
    if [ ! -d "$build/seeds/$h" ]; then
        echo "=== fuzz_$h: no seeds were made for it"
        failed=1
        continue
    fi
    # Standard output and error of the code under test are closed (the
    # loader's and the usage's messages); libFuzzer's report still appears.
    if ! "$build/fuzz_$h" -max_total_time="$seconds" -runs="$runs" \
            -max_len="$(max_len "$h")" -timeout=10 -rss_limit_mb=4096 -close_fd_mask=3 \
            -print_final_stats=1 -artifact_prefix="$build/findings/$h/" \
            "$build/corpus/$h" "$build/seeds/$h" > "$build/fuzz_$h.log" 2>&1; then
        failed=1
        echo "=== fuzz_$h FOUND SOMETHING (see $build/fuzz_$h.log and $build/findings/$h/)"
    fi
    grep -E "^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)|cov:" "$build/fuzz_$h.log" | tail -3
done
if [ "$failed" -ne 0 ]; then
    echo "=== fuzz: FAILED"
    exit 1
fi
echo "=== fuzz: nothing found"
