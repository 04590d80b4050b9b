// The crash report (see crash.h). The handler runs in a process whose state
// may be broken, so it only formats into a stack buffer and writes that to
// the standard error handle (write() on Linux, WriteFile on Windows); on Linux
// the executable's load address is looked up when the handler is installed,
// never inside it.
#include "shell/crash.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <link.h>
#include <ucontext.h>
#include <unistd.h>
#endif

static void append_text(char *out, int *n, const char *text)
{
    while (*text && *n < CRASH_LINE_LIMIT - 1)
        out[(*n)++] = *text++;
}

// Lower-case hex, at least min_digits digits, as printf's "%0*llx" would.
static void append_hex(char *out, int *n, unsigned long long value, int min_digits)
{
    char digits[16];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value);
    while (count < min_digits)
        digits[count++] = '0';
    while (count && *n < CRASH_LINE_LIMIT - 1)
        out[(*n)++] = digits[--count];
}

int crash_format_line(char *out, unsigned long code, unsigned long long offset)
{
    int n = 0;
    append_text(out, &n, "zelk crashed: exception ");
    append_hex(out, &n, code, 8);
    append_text(out, &n, " at zelk.exe+");
    append_hex(out, &n, offset, 1);
    append_text(out, &n, "\n");
    out[n] = 0;
    return n;
}

#ifdef _WIN32

// As on Linux, the line goes straight to the standard error handle: the C
// runtime's stream may be locked or hold a buffer that is never written once
// the process is ended.
static LONG WINAPI report_crash(EXCEPTION_POINTERS *info)
{
    char line[CRASH_LINE_LIMIT];
    unsigned long long base = (unsigned long long)(uintptr_t)GetModuleHandleA(nullptr);
    unsigned long long at = (unsigned long long)(uintptr_t)info->ExceptionRecord->ExceptionAddress;
    int n = crash_format_line(line, (unsigned long)info->ExceptionRecord->ExceptionCode, at - base);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, (DWORD)n, &written, nullptr);
    return EXCEPTION_EXECUTE_HANDLER;
}

void crash_install(void)
{
    SetUnhandledExceptionFilter(report_crash);
}

#else

static const int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
static uintptr_t load_address;
// The handler runs on a stack of its own, so that a fault caused by running
// out of stack is reported too. Sized for the handler's few hundred bytes with
// a wide margin for sanitizer builds.
static constexpr size_t CRASH_STACK_SIZE = 64 * 1024;
static char crash_stack[CRASH_STACK_SIZE];

// The first object dl_iterate_phdr reports is the executable itself.
static int note_load_address(struct dl_phdr_info *info, size_t, void *)
{
    load_address = (uintptr_t)info->dlpi_addr;
    return 1;
}

// The faulting instruction: the saved program counter where the platform
// exposes it (for SIGSEGV and SIGBUS si_addr is the data address instead).
static uintptr_t fault_pc(const siginfo_t *info, void *context)
{
    const ucontext_t *uc = (const ucontext_t *)context;
    (void)uc;
    (void)info;
#if defined(__x86_64__)
    return (uintptr_t)uc->uc_mcontext.gregs[REG_RIP];
#elif defined(__i386__)
    return (uintptr_t)uc->uc_mcontext.gregs[REG_EIP];
#elif defined(__aarch64__)
    return (uintptr_t)uc->uc_mcontext.pc;
#else
    return (uintptr_t)info->si_addr;
#endif
}

static void report_crash(int sig, siginfo_t *info, void *context)
{
    char line[CRASH_LINE_LIMIT];
    int n = crash_format_line(line, (unsigned long)sig, (unsigned long long)(fault_pc(info, context) - load_address));
    ssize_t written = write(STDERR_FILENO, line, (size_t)n);
    (void)written;
    // The handler was reset to the default on entry: raising again ends the
    // process by this signal once the handler returns.
    raise(sig);
}

void crash_install(void)
{
    dl_iterate_phdr(note_load_address, nullptr);
    stack_t stack;
    memset(&stack, 0, sizeof stack);
    stack.ss_sp = crash_stack;
    stack.ss_size = CRASH_STACK_SIZE;
    sigaltstack(&stack, nullptr);
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = report_crash;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : CRASH_SIGNALS)
        sigaction(sig, &action, nullptr);
}

#endif
