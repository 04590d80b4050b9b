// X sessions for end-to-end tests (see x_session.h).
#include "x_session.h"

#include "shell/frame_loop.h"
#include "shell/program_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

static constexpr int FIRST_SERVER = 500;
static constexpr int SERVER_SPREAD = 400;
// Below the test runner's 300 s: a session whose waits all reach their
// limit still ends, and its test fails, before the runner kills it.
static constexpr int SESSION_TIMEOUT = 280;
static constexpr const char *GAVE_UP = "gave_up.txt";
static constexpr const char *PROGRESS = "progress.txt";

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

// Every wait polls until its condition holds or the deadline passes; the
// deadline is taken from the clock, so a slow poll does not stretch it.
std::string x_session_functions(void)
{
    return "wait_limit=" + std::to_string(X_SESSION_WAIT_SECONDS) +
           "\n"
           "gave_up() { echo \"gave up after ${wait_limit} s waiting for $*\" >> " + GAVE_UP +
           "; return 1; }\n"
           // The one polling loop: runs the command until it succeeds, or
           // notes what it waited for once the limit passes. Its deadline is
           // its own, so a wait inside another's loop leaves that one's be.
           "wait_for() {   # what command...\n"
           "  local what end\n"
           "  what=$1; shift; end=$(( $(date +%s) + wait_limit ))\n"
           "  until \"$@\"; do\n"
           "    [ \"$(date +%s)\" -lt $end ] || { gave_up \"$what\"; return 1; }\n"
           "    sleep 0.05\n"
           "  done\n"
           "}\n"
           "has_lines() { pattern=$1; count=$2; shift 2; "
           "[ \"$(cat \"$@\" 2>/dev/null | grep -c -e \"$pattern\")\" -ge \"$count\" ]; }\n"
           "wait_lines() { wait_for \"$2 lines '$1' in $(shift 2; echo \"$*\")\" has_lines \"$@\"; }\n"
           "has_bytes() { [ \"$(stat -c %s \"$1\" 2>/dev/null || echo 0)\" -ge \"$2\" ]; }\n"
           "wait_bytes() { wait_for \"$2 bytes in $1\" has_bytes \"$1\" \"$2\"; }\n"
           "progress_of() { sed -n \"s/.*$1 \\([0-9]*\\).*/\\1/p\" " + PROGRESS + " 2>/dev/null; }\n"
           "has_progress() { [ \"$(progress_of \"$1\")\" -ge \"$2\" ] 2>/dev/null; }\n"
           "wait_progress() { wait_for \"$1 $2 in " + PROGRESS + "\" has_progress \"$1\" \"$2\"; }\n"
           // The pixel's colour as three numbers 0 to 255.
           "pixel_of() {\n"
           "  convert \"$1\" -format \"%[fx:round(255*p{$2,$3}.r)] %[fx:round(255*p{$2,$3}.g)] "
           "%[fx:round(255*p{$2,$3}.b)]\" info: 2>/dev/null\n"
           "}\n"
           "is_colour() {   # file x y r g b\n"
           "  set -- $(pixel_of \"$1\" \"$2\" \"$3\") \"$4\" \"$5\" \"$6\"\n"
           "  [ $# -eq 6 ] && [ $(( ($1-$4)*($1-$4) <= 4 && ($2-$5)*($2-$5) <= 4 && ($3-$6)*($3-$6) <= 4 )) "
           "-eq 1 ]\n"
           "}\n"
           "picture_until() {   # file x y r g b [not]\n"
           "  end=$(( $(date +%s) + wait_limit ))\n"
           "  while :; do\n"
           "    if import -depth 8 -window \"$id\" \"$1\" 2>/dev/null; then\n"
           "      if is_colour \"$1\" \"$2\" \"$3\" \"$4\" \"$5\" \"$6\"; then [ \"${7:-}\" != not ] && return 0\n"
           "      else [ \"${7:-}\" = not ] && return 0; fi\n"
           "    fi\n"
           "    [ \"$(date +%s)\" -lt $end ] || { gave_up \"pixel $2,$3 ${7:-} $4 $5 $6 in $1\"; return 1; }\n"
           "  done\n"
           "}\n"
           "picture_until_not() { picture_until \"$1\" \"$2\" \"$3\" \"$4\" \"$5\" \"$6\" not; }\n"
           // 1 when the rectangle holds a pixel of the text's title colour.
           "has_text() {   # file x y w h\n"
           "  [ \"$(convert \"$1\" -crop \"$4x$5+$2+$3\" +repage -fill white -fuzz 1% -opaque 'rgb(255,214,0)' "
           "-fill black +opaque white -format '%[fx:maxima]' info: 2>/dev/null)\" = 1 ]\n"
           "}\n"
           "picture_until_text() {   # file x y w h [not]\n"
           "  end=$(( $(date +%s) + wait_limit ))\n"
           "  while :; do\n"
           "    if import -depth 8 -window \"$id\" \"$1\" 2>/dev/null; then\n"
           "      if has_text \"$1\" \"$2\" \"$3\" \"$4\" \"$5\"; then [ \"${6:-}\" != not ] && return 0\n"
           "      else [ \"${6:-}\" = not ] && return 0; fi\n"
           "    fi\n"
           "    [ \"$(date +%s)\" -lt $end ] || { gave_up \"${6:-} text in $4x$5+$2+$3 of $1\"; return 1; }\n"
           "  done\n"
           "}\n"
           // A notice is shown for a second: pictures of the window are
           // taken one after another in the background from before the key
           // that sets it, and looked at afterwards.
           "grab_start() {\n"
           "  mkdir -p grabs; rm -f grabs/*\n"
           "  ( n=0; while [ ! -e grabs/stop ]; do\n"
           "      import -depth 8 -window \"$id\" grabs/next.ppm 2>/dev/null && n=$((n+1)) && mv grabs/next.ppm grabs/$n.ppm\n"
           "    done ) &\n"
           "  grabber=$!\n"
           "}\n"
           "grab_until_text() {   # file x y w h\n"
           "  end=$(( $(date +%s) + wait_limit )); n=1; found=0\n"
           "  while [ \"$(date +%s)\" -lt $end ]; do\n"
           "    if [ -e grabs/$n.ppm ]; then   # whole: moved in place once written\n"
           "      if has_text grabs/$n.ppm \"$2\" \"$3\" \"$4\" \"$5\"; then cp grabs/$n.ppm \"$1\"; found=1; break; fi\n"
           "      rm -f grabs/$n.ppm; n=$((n+1))\n"
           "    else sleep 0.05; fi\n"
           "  done\n"
           "  touch grabs/stop; wait $grabber; rm -f grabs/*\n"
           "  [ $found = 1 ] || gave_up \"text in $4x$5+$2+$3 of a picture\"\n"
           "}\n"
           // One debug capture: G, then its line; the folder is in $capture.
           "capture() {\n"
           "  done_before=$(grep -c '^debug info written to ' out.txt)\n"
           "  xdotool key --window \"$id\" g\n"
           "  wait_lines '^debug info written to ' $((done_before + 1)) out.txt || return 1\n"
           "  capture=$(grep '^debug info written to ' out.txt | tail -1 | sed 's/^debug info written to //')\n"
           "}\n"
           "capture_until_refreshes() {\n"
           "  end=$(( $(date +%s) + wait_limit ))\n"
           "  while capture; do\n"
           "    listed=$(sed -n '1s/^# the last \\([0-9]*\\) refreshes.*/\\1/p' \"$capture/pace.txt\")\n"
           "    [ \"${listed:-0}\" -ge \"$1\" ] && return 0\n"
           "    [ \"$(date +%s)\" -lt $end ] || { gave_up \"$1 refreshes in a capture\"; return 1; }\n"
           "  done\n"
           "  return 1\n"
           "}\n"
           "capture_until_3d() {\n"
           "  end=$(( $(date +%s) + wait_limit ))\n"
           "  while capture; do\n"
           "    [ -e \"$capture/hle.ppm\" ] && return 0\n"
           "    [ \"$(date +%s)\" -lt $end ] || { gave_up \"a capture with the 3D\"; return 1; }\n"
           "  done\n"
           "  return 1\n"
           "}\n";
}

std::string x_session_start_window(const std::string &command)
{
    // The sanitized build's leak report is off for the program: SDL_Quit
    // unloads the X libraries whose allocations it would then report.
    return x_session_functions() +
           "export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy\n"
           "export ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\"\n" +
           command +
           " > out.txt 2> err.txt &\n"
           "pid=$!\n"
           "id=$(timeout $wait_limit xdotool search --sync --onlyvisible --name '^Zelkmere' | head -1)\n"
           "[ -n \"$id\" ] || gave_up 'the window'\n";
}

std::string x_session_start(const std::string &command)
{
    // The title gains its rates after the loop's first second.
    return x_session_start_window(command) +
           "timeout $wait_limit xdotool search --sync --name '^Zelkmere 1[.]2[.]2 - ' > /dev/null ||"
           " gave_up 'the first title with rates'\n";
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
    // own starting point. Any client may connect (a test may run the player
    // as another user); the server is the test's own.
    std::string first = std::to_string(FIRST_SERVER + getpid() % SERVER_SPREAD);
    program_run_t run = program_run("/usr/bin/xvfb-run",
                                    {"-a", "-n", first, "-s", "-ac -screen 0 1600x900x24", "/bin/sh", "session.sh"},
                                    folder, SESSION_TIMEOUT);
    std::string gave_up = file_text(folder + "/" + GAVE_UP);
    if (!gave_up.empty())
        ADD_FAILURE() << gave_up;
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

void x_session_note_progress(void)
{
    static int first_count = -1;
    if (first_count < 0)
        first_count = pace_count;
    int scene = pace_count > 0 && pace_history[(pace_count - 1) % PACE_HISTORY_LENGTH].drawn_scene >= 0;
    // Written whole and renamed, so a reader never sees half a line.
    FILE *f = fopen("progress.tmp", "w");
    if (!f)
        return;
    fprintf(f, "refreshes %d shown %d scene %d\n", pace_count, pace_count - first_count, scene);
    fclose(f);
    rename("progress.tmp", PROGRESS);
}
