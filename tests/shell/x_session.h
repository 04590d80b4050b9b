// A session on a fresh X server for end-to-end tests of the built program: a
// shell script run under xvfb-run (1600 x 900, no window manager, so windows
// appear exactly as created) in the test's folder, where the script starts the
// program, drives it with xdotool, takes pictures of its window with import
// and stops it. Also a reader for the binary PPM pictures the program and
// import write.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ppm_t {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;   // rows from the top, 3 bytes a pixel
    const uint8_t *at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

// The picture, or 0 x 0 when the file is missing or not a binary PPM.
ppm_t ppm_read(const std::string &path);
// 1 when xvfb-run, xdotool and import are all installed.
bool x_session_tools_present(void);
// Lines that start the program (the command, e.g. "./zelk -g game.32x") with
// its streams in out.txt and err.txt and wait up to 30 s for its window, whose
// id is then in $id and the process in $pid, and then for the frame loop's
// first title with its rates (the loop has run a second).
std::string x_session_start(const std::string &command);
// Lines that stop the program with SIGTERM and keep its status in status.txt.
std::string x_session_stop(void);
// Runs the script in folder under its own X server; the xvfb-run status.
int x_session_run(const std::string &folder, const std::string &script);

// Copies this test program into folder under name (so that "beside the
// program" is that folder); "" on failure, else the copy's path.
std::string self_copy_into(const std::string &folder, const std::string &name);
