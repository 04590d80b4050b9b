// The crash report: the line's format, and a real fault in a child process
// (a death test) ending with that line and the fault's signal.
#include "shell/crash.h"

#include <gtest/gtest.h>
#include <csignal>
#include <cstdint>
#include <string>
#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(CrashLine, Format)
{
    struct row { unsigned long code; unsigned long long offset; const char *line; };
    const row rows[] = {
        {11, 0x1a2b3c, "zelk crashed: exception 0000000b at zelk.exe+1a2b3c\n"},
        {0xC0000005ul, 0x0, "zelk crashed: exception c0000005 at zelk.exe+0\n"},
        {8, 0xffffffffffffffffull, "zelk crashed: exception 00000008 at zelk.exe+ffffffffffffffff\n"},
        {0x123456789ul, 0x10, "zelk crashed: exception 123456789 at zelk.exe+10\n"},
    };
    for (const row &r : rows) {
        char line[CRASH_LINE_LIMIT];
        int n = crash_format_line(line, r.code, r.offset);
        EXPECT_STREQ(line, r.line);
        EXPECT_EQ(n, (int)std::string(r.line).size());
    }
}

// A store through an address no process maps.
__attribute__((noinline)) void fault(void)
{
    volatile uintptr_t address = 0x10;
    *(volatile int *)address = 1;
}

// The executable's load address, as the report takes it.
int first_object(struct dl_phdr_info *info, size_t, void *out)
{
    *(uintptr_t *)out = (uintptr_t)info->dlpi_addr;
    return 1;
}

// Runs crash() in a child with the report installed; its standard error and
// the signal that ended it (0 when it was not ended by a signal).
std::string crash_in_child(void (*crash)(void), int *signal)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return "";
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_ends[1], STDERR_FILENO);
        crash_install();
        crash();
        _exit(0);
    }
    close(pipe_ends[1]);
    std::string text;
    char buffer[256];
    ssize_t got;
    while ((got = read(pipe_ends[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, (size_t)got);
    close(pipe_ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    *signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return text;
}

// Recursion that never ends, with a frame the compiler cannot fold away.
__attribute__((noinline)) int deeper(int depth)
{
    volatile char frame[512];
    frame[depth & 511] = (char)depth;
    return depth < 0 ? 0 : deeper(depth + 1) + frame[0];
}

void run_out_of_stack(void) { deeper(0); }

TEST(CrashReport, FaultPrintsTheLineAndEndsBySignal)
{
    int signal = 0;
    std::string text = crash_in_child(fault, &signal);
    EXPECT_EQ(signal, SIGSEGV);

    const std::string prefix = "zelk crashed: exception 0000000b at zelk.exe+";
    ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
    ASSERT_EQ(text.back(), '\n');
    unsigned long long offset = std::stoull(text.substr(prefix.size()), nullptr, 16);
    // The faulting store is an instruction inside fault(), some bytes past
    // its start, whatever the address the program was loaded at.
    uintptr_t load = 0;
    dl_iterate_phdr(first_object, &load);
    unsigned long long start = (unsigned long long)((uintptr_t)&fault - load);
    const unsigned long long fault_body_limit = 256;   // with sanitizer checks too
    EXPECT_GE(offset, start);
    EXPECT_LT(offset, start + fault_body_limit);
}

TEST(CrashReport, StackOverflowIsReportedToo)
{
    int signal = 0;
    std::string text = crash_in_child(run_out_of_stack, &signal);
    EXPECT_EQ(signal, SIGSEGV);
    EXPECT_EQ(text.rfind("zelk crashed: exception 0000000b at zelk.exe+", 0), 0u) << text;
}

} // namespace
