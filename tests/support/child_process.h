// Waiting for a forked child with a time limit, so a child that hangs fails
// its test instead of holding the whole run until the test runner's timeout.
#pragma once

#include <sys/types.h>

// Waits for pid; after timeout_seconds kills it (SIGKILL) and reaps it.
// Returns the wait status (WIFSIGNALED with SIGKILL after a timeout).
int child_wait(pid_t pid, int timeout_seconds);
