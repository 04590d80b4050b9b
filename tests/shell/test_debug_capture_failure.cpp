// A debug capture that finds no folder to write into: with the program's
// folder so deep that no capture folder's name fits the program's paths,
// every one of the 99 names fails, nothing is written, and the capture says
// so on standard error and in its notice instead of naming a folder that is
// not there. The capture runs in a copy of this test program inside that
// folder (one test here starts it and reads its verdict), with a hidden
// window on SDL's offscreen driver.
#include "shell/program_run.h"
#include "shell/x_session.h"

#include "shell/debug_capture.h"
#include "shell/frame_loop.h"
#include "shell/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <string>

static constexpr const char *CHILD_VARIABLE = "ZELK_CAPTURE_FAILURE_CHILD";

// Path buffers of the program hold 1023 characters: a 1009-character folder
// still takes "/zelk.ini" but no "/zelk-debug-000000" and longer.
static constexpr size_t DEEP_FOLDER_LENGTH = 1009;

TEST(DebugCaptureFailure, NoFolderNoFilesAndTheFailureIsSaid)
{
    if (getenv(CHILD_VARIABLE))
        GTEST_SKIP() << "child run";
    std::string folder = temp_folder_make();
    ASSERT_FALSE(folder.empty());
    std::string deep = folder;
    while (deep.size() + 1 + 100 < DEEP_FOLDER_LENGTH)
        deep += "/" + std::string(99, 'd');
    deep += "/" + std::string(DEEP_FOLDER_LENGTH - deep.size() - 1, 'e');
    ASSERT_EQ(deep.size(), DEEP_FOLDER_LENGTH);
    ASSERT_EQ(system(("mkdir -p '" + deep + "'").c_str()), 0);
    ASSERT_FALSE(self_copy_into(deep, "capture_child").empty());
    program_run_t run = program_run("/bin/sh",
                                    {"-c", std::string(CHILD_VARIABLE) +
                                               "=1 exec ./capture_child --gtest_filter='CaptureWithoutFolder.*'"},
                                    deep, 120);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ]"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("SKIPPED"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("debug info written to"), std::string::npos) << run.out;
    // The last name tried, cut to nothing by the path buffer, is named as such.
    EXPECT_NE(run.err.find("debug info not written: no folder could be made (last tried zelk-debug-000000-99)\n"),
              std::string::npos)
        << run.err;
    DIR *d = opendir(deep.c_str());
    ASSERT_NE(d, nullptr);
    while (dirent *e = readdir(d))
        EXPECT_EQ(std::string(e->d_name).find("zelk-debug"), std::string::npos) << e->d_name;
    closedir(d);
    temp_folder_remove(folder);
}

TEST(CaptureWithoutFolder, InTheDeepFolder)
{
    if (!getenv(CHILD_VARIABLE))
        GTEST_SKIP() << "runs in its own folder";
    ASSERT_EQ(data_path("zelk-debug-000000")[0], '\0') << "the folder is not deep enough";
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window *window = SDL_CreateWindow("capture", 0, 0, 320, 224, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    debug_capture_requested = true;
    notice = notice_t{};
    write_debug_info(window);
    EXPECT_STREQ(notice.text, "Debug info not saved");
    EXPECT_FALSE(debug_capture_requested);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
