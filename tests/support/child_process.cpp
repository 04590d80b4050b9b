// Bounded wait for a forked child (see child_process.h).
#include "support/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// waited counts poll steps rather than clock time, so slow waitpid calls or long sleeps stretch
// the real limit past timeout_seconds.
int child_wait(pid_t pid, int timeout_seconds)
{
    const int poll_ms = 10;
    int wstatus = 0;
    for (long waited = 0;; waited += poll_ms) {
        pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid)
            return wstatus;
        // A failing waitpid takes the timeout's path: SIGKILL, then a blocking reap.
        if (done < 0 || waited >= timeout_seconds * 1000L) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            return wstatus;
        }
        usleep(poll_ms * 1000);
    }
}
