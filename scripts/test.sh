#!/bin/sh
# Installs what is missing, then builds and runs the whole test suite twice:
# once plainly and once with AddressSanitizer and UndefinedBehaviorSanitizer.
# Tests run under a virtual X server, so both the offscreen GL tests and the
# tests that open real windows work without a display. Exits non-zero when
# anything fails to build or any test fails.
#
#   scripts/test.sh              both builds (build/ and build-asan/)
#   ZELK_BUILD_DIR=dir           plain build folder (the sanitized one is dir-asan)
#   ZELK_TEST_ONLY=plain|asan    run only one of the two (and no fuzzing)
#   ZELK_FUZZ_SECONDS=n          seconds per fuzz harness after the suites
#                                (default 15, 0 for none; see scripts/fuzz.sh)
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZELK_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

# No leak report: the program keeps everything it allocates until it ends,
# and the GL driver's allocations under a real X server come from modules that
# are unloaded before the report, which no suppression can name.
export ASAN_OPTIONS="detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy

"$root/scripts/setup.sh" || exit 1

failed=0

run_suite() {   # name build_dir cmake_args...
    name="$1"; dir="$2"; shift 2
    echo "=== $name build in $dir"
    if ! cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null ||
       ! cmake --build "$dir" -j "$jobs"; then
        echo "=== $name build FAILED"
        failed=1
        return
    fi
    echo "=== $name tests"
    if ! (cd "$dir" && xvfb-run -a -s "-screen 0 1920x1080x24" \
            ctest --output-on-failure --timeout 300 -j "$jobs"); then
        echo "=== $name tests FAILED"
        failed=1
    fi
}

only="${ZELK_TEST_ONLY:-}"
if [ "$only" != "asan" ]; then
    run_suite plain "$build" -DZELK_SANITIZE=OFF
fi
if [ "$only" != "plain" ]; then
    run_suite sanitized "$build-asan" -DZELK_SANITIZE=ON
fi

# A short bounded run of every fuzz harness (skipped without clang).
fuzz_seconds="${ZELK_FUZZ_SECONDS:-15}"
if [ "$only" != "plain" ] && [ "$only" != "asan" ] && [ "$fuzz_seconds" -gt 0 ]; then
    if ! ZELK_FUZZ_BUILD_DIR="$build-fuzz" ZELK_FUZZ_JOBS="$jobs" "$root/scripts/fuzz.sh" "$fuzz_seconds"; then
        failed=1
    fi
fi

if [ "$failed" -ne 0 ]; then
    echo "=== FAILED"
    exit 1
fi
echo "=== all tests passed"
