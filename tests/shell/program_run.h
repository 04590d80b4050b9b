// Running the built program from tests: a fresh temporary folder per test, a
// copy of the program in it (so that "beside the program" is that folder and
// the settings file it may write lands there), and a run that captures the
// exit status and both output streams.
//
// Runs are made headless on purpose: DISPLAY and WAYLAND_DISPLAY are removed
// and SDL gets its offscreen video and dummy audio drivers, so an error
// message box cannot appear and wait for a click; the program's stderr line
// is what the tests read.
#pragma once
#include <gtest/gtest.h>

#include "support/test_files.h"

#include <cstdlib>
#include <string>
#include <vector>

struct program_run_t {
    int status;          // exit status, or -1 when ended by a signal
    int signal;          // the ending signal, else 0
    std::string out;     // everything written to standard output
    std::string err;     // everything written to standard error
};

// Copies the built program into folder; returns the copy's path, "" on failure.
std::string program_copy_into(const std::string &folder);
// Runs program with args (argv[0] is program) in folder; a run that has not
// ended after timeout_seconds is killed and reported with that signal.
program_run_t program_run(const std::string &program, const std::vector<std::string> &args,
                          const std::string &folder, int timeout_seconds = 60);
// The same with changes to the headless environment, applied after it:
// "NAME=value" sets a variable, "NAME" alone removes it.
program_run_t program_run_with(const std::string &program, const std::vector<std::string> &args,
                               const std::string &folder, const std::vector<std::string> &environment,
                               int timeout_seconds = 60);

// A test with its own folder holding its own copy of the program, removed
// afterwards, so that whatever a run writes beside the program stays there.
struct ProgramFolder : ::testing::Test {
    std::string folder, zelk;
    void SetUp() override
    {
        folder = temp_folder_make();
        ASSERT_FALSE(folder.empty());
        zelk = program_copy_into(folder);
        ASSERT_FALSE(zelk.empty());
    }
    // ZELK_KEEP_TEST_FOLDER keeps the folder, to look at what a run left.
    void TearDown() override
    {
        if (!getenv("ZELK_KEEP_TEST_FOLDER"))
            temp_folder_remove(folder);
    }
};
