// A session on a fresh X server for end-to-end tests of the built program: a
// shell script run under xvfb-run (1600 x 900, no window manager, so windows
// appear exactly as created) in the test's folder, where the script starts the
// program, drives it with xdotool, takes pictures of its window with import
// and stops it. Also a reader for the binary PPM pictures the program and
// import write.
//
// A script never waits a fixed time for the program to have done something:
// a software GL driver on a busy machine may draw one picture a second. It
// waits for what it needs, a line printed, a file written, a count reached or
// a pixel of the window, each with a generous limit (X_SESSION_WAIT_SECONDS).
// A wait that reaches its limit writes one line to gave_up.txt in the folder,
// which x_session_run reports as a test failure, and the script goes on, so
// the program is still stopped and the test's own checks still say what is
// missing. The shell functions every script has (x_session_start defines
// them; $id is the window and $pid the program):
//
//   wait_lines PATTERN COUNT FILE...   COUNT lines of the files match PATTERN
//   wait_progress NAME VALUE           progress.txt (below) says NAME >= VALUE
//   wait_bytes FILE COUNT              FILE holds at least COUNT bytes
//   picture_until FILE X Y R G B       pictures of the window into FILE until
//                                      its pixel (X, Y) is that colour (+-2)
//   picture_until_not FILE X Y R G B   ... until it is not that colour
//   picture_until_text FILE X Y W H [not]   ... until the rectangle holds (or
//                                      with "not" does not hold) a pixel of
//                                      the text's title colour (a notice)
//   grab_start, then grab_until_text FILE X Y W H
//                                      pictures of the window taken without
//                                      pause from grab_start on, until one
//                                      holds such text; kept as FILE (for a
//                                      notice, shown a second: grab_start
//                                      goes before the key that sets it)
//   capture_until_refreshes N          (a program started with -g) presses G
//                                      until a debug capture's pace.txt lists
//                                      at least N refreshes
//   capture_until_3d                   presses G until a capture holds hle.ppm
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int X_SESSION_WAIT_SECONDS = 100;

struct ppm_t {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;   // rows from the top, 3 bytes a pixel
    const uint8_t *at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

// The picture, or 0 x 0 when the file is missing or not a binary PPM.
ppm_t ppm_read(const std::string &path);
// 1 when xvfb-run, xdotool and import are all installed.
bool x_session_tools_present(void);
// The wait functions above, as script lines.
std::string x_session_functions(void);
// Lines that define the wait functions, start the program (the command, e.g.
// "./zelk -g game.32x") with its streams in out.txt and err.txt and wait for
// its window, whose id is then in $id and the process in $pid, and then for
// the frame loop's first title with its rates (the loop has run a second).
std::string x_session_start(const std::string &command);
// The same without the wait for the first title (a run that ends by itself or
// whose loop may never get that far).
std::string x_session_start_window(const std::string &command);
// Lines that stop the program with SIGTERM and keep its status in status.txt.
std::string x_session_stop(void);
// Runs the script in folder under its own X server; the xvfb-run status.
// A wait that gave up is reported as a failure of the running test.
int x_session_run(const std::string &folder, const std::string &script);

// Copies this test program into folder under name (so that "beside the
// program" is that folder); "" on failure, else the copy's path.
std::string self_copy_into(const std::string &folder, const std::string &name);

// For a player that is this test program itself: called at the start of each
// emulated frame (from its machine program), it writes progress.txt in the
// current folder as one line "refreshes R shown D scene S": R the refreshes
// drawn and swapped so far (the pace history's count: the frame runs inside
// the next refresh), D those of them that came after the first emulated
// frame had begun (so D >= 1 means the machine's picture is in the window),
// S 1 when the latest of them drew a race scene, else 0.
void x_session_note_progress(void);
