// Finding the ROM beside the program, with a copy of the program in a
// temporary folder: which file a run without an operand tries to load shows in
// the core's "cannot load" line, so the candidates here are empty files.
#include "shell/paths.h"
#include "tests/shell/program_run.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct RomDiscovery : ProgramFolder {
    void touch(const std::string &name)
    {
        FILE *f = fopen((folder + "/" + name).c_str(), "w");
        ASSERT_TRUE(f);
        fclose(f);
    }
    // The file a run without an operand picked, "" when it found none.
    std::string picked()
    {
        program_run_t run = program_run(zelk, {"-d", "0"}, folder);
        EXPECT_EQ(run.status, 1);
        const std::string prefix = "cannot load " + folder + "/";
        if (run.err.rfind(prefix, 0) != 0)
            return "";
        return run.err.substr(prefix.size(), run.err.size() - prefix.size() - 1);
    }
};

TEST_F(RomDiscovery, SmallestNameByByteOrderWithTheExtensionInAnyCase)
{
    struct row { std::vector<std::string> files; std::string expected; };
    const row rows[] = {
        {{"b.32x", "A.32X"}, "A.32X"},           // upper case sorts before lower
        {{"a.32x", "B.32x"}, "B.32x"},
        {{"game.32X", "game.32x"}, "game.32X"},  // 'X' < 'x'
        {{".32x"}, ""},                          // four characters: no name
        {{".32x", "z.32x"}, "z.32x"},
        {{"a.32xx", "a.bin", "a32x", "b.32x"}, "b.32x"},
        {{"x.32x.bak", "rom.32x"}, "rom.32x"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.expected);
        for (const std::string &name : r.files)
            touch(name);
        EXPECT_EQ(picked(), r.expected);
        for (const std::string &name : r.files)
            remove((folder + "/" + name).c_str());
    }
}

TEST_F(RomDiscovery, NoneFoundPrintsTheUsage)
{
    touch(".32x");
    touch("notes.txt");
    program_run_t run = program_run(zelk, {}, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("usage: " + zelk + " ", 0), 0u) << run.err;
}

TEST(RomName, Candidates)
{
    struct row { const char *name; int candidate; };
    const row rows[] = {
        {"a.32x", 1}, {"A.32X", 1}, {"a.32X", 1}, {"long name.32x", 1},
        {".32x", 0}, {"32x", 0}, {"", 0}, {"a.32", 0}, {"a.x32", 0}, {"a.32x ", 0},
    };
    for (const row &r : rows)
        EXPECT_EQ(rom_name_candidate(r.name), r.candidate) << r.name;
}

TEST(DataPath, ProgramFolderJoinedWithTheName)
{
    // The test program's own folder: the folder of ZELK_BINARY's build.
    std::string got = data_path("zelk.ini");
    std::string self = ZELK_BINARY;
    std::string folder = self.substr(0, self.rfind('/') + 1);
    EXPECT_EQ(got, folder + "zelk.ini");
}

TEST(DataPath, ANameThatDoesNotFitGivesNoPath)
{
    std::string name(PATH_LIMIT, 'n');
    EXPECT_STREQ(data_path(name.c_str()), "");
}

} // namespace
