// X sessions for end-to-end tests (see x_session.h).
#include "x_session.h"

#include "shell/program_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

static constexpr int FIRST_SERVER = 500;
static constexpr int SERVER_SPREAD = 400;
static constexpr int SESSION_TIMEOUT = 120;

ppm_t ppm_read(const std::string &path)
{
    ppm_t p;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return p;
    int max = 0;
    if (fscanf(f, "P6 %d %d %d", &p.w, &p.h, &max) == 3 && max == 255 && p.w > 0 && p.h > 0 &&
        fgetc(f) != EOF) {
        p.rgb.resize(static_cast<size_t>(p.w) * p.h * 3);
        if (fread(p.rgb.data(), 1, p.rgb.size(), f) != p.rgb.size())
            p.rgb.clear();
    }
    fclose(f);
    if (p.rgb.empty())
        p.w = p.h = 0;
    return p;
}

bool x_session_tools_present(void)
{
    return system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && "
                   "command -v import >/dev/null") == 0;
}

std::string x_session_start(const std::string &command)
{
    // The sanitized build's leak report is off for the program: SDL_Quit
    // unloads the X libraries whose allocations it would then report.
    return "export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy\n"
           "export ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\"\n" +
           command +
           " > out.txt 2> err.txt &\n"
           "pid=$!\n"
           "id=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zelkmere' | head -1)\n"
           // The title gains its rates after the loop's first second.
           "timeout 30 xdotool search --sync --name '^Zelkmere 1[.]2[.]2 - ' > /dev/null\n";
}

std::string x_session_stop(void)
{
    return "kill -TERM $pid\n"
           "wait $pid\n"
           "echo $? > status.txt\n";
}

int x_session_run(const std::string &folder, const std::string &script)
{
    FILE *f = fopen((folder + "/session.sh").c_str(), "w");
    if (!f)
        return -1;
    fputs(script.c_str(), f);
    fclose(f);
    // Tests run in parallel: each looks for a free server number from its
    // own starting point.
    std::string first = std::to_string(FIRST_SERVER + getpid() % SERVER_SPREAD);
    program_run_t run = program_run("/usr/bin/xvfb-run",
                                    {"-a", "-n", first, "-s", "-screen 0 1600x900x24", "/bin/sh", "session.sh"},
                                    folder, SESSION_TIMEOUT);
    return run.status;
}

std::string self_copy_into(const std::string &folder, const std::string &name)
{
    std::string copy = folder + "/" + name;
    std::error_code ec;
    std::filesystem::copy_file("/proc/self/exe", copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        return "";
    chmod(copy.c_str(), 0755);
    return copy;
}
