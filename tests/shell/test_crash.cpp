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

TEST(CrashReport, FaultPrintsTheLineAndEndsBySignal)
{
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_ends[1], STDERR_FILENO);
        crash_install();
        fault();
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
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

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

} // namespace
