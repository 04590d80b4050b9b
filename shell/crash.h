// The crash report: when the program dies of a fault it prints one line that
// locates the fault in the executable, then ends:
//   zelk crashed: exception 0000000b at zelk.exe+1a2b3c
// On Windows the code is the exception code and the filter ends the process
// without the system's dialog; elsewhere the code is the signal number
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE) and the signal's default action then ends
// the process. The offset is the faulting instruction's address minus the
// executable's load address, so it can be looked up in the built program
// (addr2line -e zelk 0x1a2b3c).
#pragma once
#include <cstdint>

constexpr int CRASH_LINE_LIMIT = 96;    // the longest line with 64-bit values fits

// Installs the report; called first thing at start-up.
void crash_install(void);

// Formats the report line into out (CRASH_LINE_LIMIT bytes) using nothing a
// signal handler may not call; returns its length.
int crash_format_line(char *out, unsigned long code, unsigned long long offset);
