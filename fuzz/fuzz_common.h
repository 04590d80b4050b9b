// Shared helpers of the fuzz harnesses: a private temporary folder for the
// files a harness writes, whole-file writes, and the check that stops a run
// when an invariant the program promises does not hold (libFuzzer then keeps
// the input that broke it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A folder made once per harness process under the system's temporary folder.
std::string fuzz_folder(void);
// Creates or truncates the file with exactly these bytes; false on failure.
bool fuzz_write_file(const std::string &path, const uint8_t *data, size_t size);

// For a harness's own checking code: no coverage feedback from it (its
// comparisons would only steer the fuzzer towards the checks and slow it).
#define FUZZ_NOT_GUIDED __attribute__((no_sanitize("coverage")))

#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            fprintf(stderr, "invariant broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            abort();                                                                   \
        }                                                                              \
    } while (0)
