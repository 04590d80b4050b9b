// Running the built program from tests (see program_run.h).
#include "tests/shell/program_run.h"
#include "support/child_process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Copies ZELK_BINARY to folder/zelk, replacing any earlier copy there; a failed copy returns "",
// which ProgramFolder's ASSERT turns into a stopped test.
std::string program_copy_into(const std::string &folder)
{
    std::string copy = folder + "/zelk";
    std::error_code ec;
    fs::copy_file(ZELK_BINARY, copy, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return "";
    // Makes the copy executable so that execve in the child can run it, whatever permissions the
    // copy came with.
    chmod(copy.c_str(), 0755);
    return copy;
}

// The child's environment, made before the fork: a headless set-up, then
// the test's changes ("NAME=value" sets, a bare "NAME" removes).
static std::vector<std::string> child_environment(const std::vector<std::string> &changes)
{
    // The bare names remove DISPLAY and WAYLAND_DISPLAY; the test's changes come after these, so a
    // test can set again what the defaults take away.
    std::vector<std::string> all = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen",
                                    "SDL_AUDIODRIVER=dummy"};
    all.insert(all.end(), changes.begin(), changes.end());
    std::vector<std::string> env;
    for (char **e = environ; *e; e++)
        env.push_back(*e);
    // Each change first erases any "NAME=" entry, so the last change for a name wins; for example,
    // "SDL_AUDIODRIVER=disk" replaces the default dummy driver.
    for (const std::string &change : all) {
        // For a bare "DISPLAY", find returns npos and substr takes the whole text as the name.
        const std::string name = change.substr(0, change.find('='));
        // Matching "NAME=" rather than "NAME" keeps DISPLAY from also erasing a variable such as
        // DISPLAY_X.
        std::erase_if(env, [&](const std::string &v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
        if (change.find('=') != std::string::npos)
            env.push_back(change);
    }
    return env;
}

// The list points into texts, so texts must outlive it and must not be changed; the closing
// nullptr ends the array for execve.
static std::vector<char *> pointers(std::vector<std::string> &texts)
{
    std::vector<char *> list;
    for (std::string &t : texts)
        list.push_back(t.data());
    list.push_back(nullptr);
    return list;
}

// In the child: the folder, the captured streams, then the program. Only
// async-signal-safe calls here: the test program may have other threads (the
// GL driver's), and one of them may hold the allocator's lock at the fork.
[[noreturn]] static void exec_child(const char *program, char *const *argv, char *const *envp,
                                    const char *folder, const char *out_path, const char *err_path)
{
    // A failed chdir or open gives 126 and a failed execve gives 127, so the cause shows in the
    // run's status.
    if (chdir(folder) != 0)
        _exit(126);
    int out = open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0)
        _exit(126);
    // Descriptors 1 and 2 now write to the capture files, which are read back after the child
    // ends.
    dup2(out, 1);
    dup2(err, 2);
    execve(program, argv, envp);
    _exit(127);
}

program_run_t program_run(const std::string &program, const std::vector<std::string> &args,
                          const std::string &folder, int timeout_seconds)
{
    return program_run_with(program, args, folder, {}, timeout_seconds);
}

program_run_t program_run_with(const std::string &program, const std::vector<std::string> &args,
                               const std::string &folder, const std::vector<std::string> &environment,
                               int timeout_seconds)
{
    program_run_t run = {-1, 0, "", ""};
    std::string capture = temp_folder_make();
    std::string out_path = capture + "/out", err_path = capture + "/err";
    std::vector<std::string> arg_texts = {program};
    arg_texts.insert(arg_texts.end(), args.begin(), args.end());
    std::vector<std::string> env_texts = child_environment(environment);
    // argv and envp are built before the fork, so the child allocates nothing.
    std::vector<char *> argv = pointers(arg_texts), envp = pointers(env_texts);
    // Flushing first keeps buffered output from being written twice, once by each process after
    // the fork.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
        exec_child(program.c_str(), argv.data(), envp.data(), folder.c_str(), out_path.c_str(), err_path.c_str());
    int wstatus = child_wait(pid, timeout_seconds);
    if (WIFEXITED(wstatus))
        run.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        run.signal = WTERMSIG(wstatus);
    // Both files are read only after the child has ended; removing the capture folder afterwards
    // leaves nothing behind.
    run.out = file_text(out_path);
    run.err = file_text(err_path);
    temp_folder_remove(capture);
    return run;
}
