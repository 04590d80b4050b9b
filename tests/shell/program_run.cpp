// Running the built program from tests (see program_run.h).
#include "tests/shell/program_run.h"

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

std::string program_copy_into(const std::string &folder)
{
    std::string copy = folder + "/zelk";
    std::error_code ec;
    fs::copy_file(ZELK_BINARY, copy, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return "";
    chmod(copy.c_str(), 0755);
    return copy;
}

// In the child: the folder, the captured streams, a headless environment.
[[noreturn]] static void exec_child(const std::string &program, const std::vector<std::string> &args,
                                    const std::string &folder, const std::string &out_path,
                                    const std::string &err_path, const std::vector<std::string> &environment)
{
    if (chdir(folder.c_str()) != 0)
        _exit(126);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0)
        _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const std::string &change : environment) {
        const size_t equals = change.find('=');
        if (equals == std::string::npos)
            unsetenv(change.c_str());
        else
            setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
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
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
        exec_child(program, args, folder, out_path, err_path, environment);
    int wstatus = 0;
    const int poll_ms = 10;
    for (int waited = 0;; waited += poll_ms) {
        pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 || waited >= timeout_seconds * 1000) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            break;
        }
        usleep(poll_ms * 1000);
    }
    if (WIFEXITED(wstatus))
        run.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        run.signal = WTERMSIG(wstatus);
    run.out = file_text(out_path);
    run.err = file_text(err_path);
    temp_folder_remove(capture);
    return run;
}
