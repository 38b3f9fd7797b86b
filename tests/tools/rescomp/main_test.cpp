// The rescomp command: its exit status, its one-line errors and its listing.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "tests/tools/rescomp/fixtures.h"

namespace {

// Runs the rescomp program as a child process and checks what a build sees of it: the exit status,
// the printed text and the files it writes. Each test puts its script into a scratch folder, hands
// a command line to Rescomp and examines the CommandRun that comes back. In these tests status 0
// means the run succeeded, 1 that the script or its names were refused, and 2 that the command
// line itself was refused.
struct CommandRun {
    int status;
    std::string out; // stdout and stderr together
};

// The arguments are pasted into the command line as they stand, so a caller separates them with
// spaces itself. The redirection at the end puts errors and listing into one string.
CommandRun Rescomp(const std::string& args) {
    std::string command = std::string(RESCOMP_EXECUTABLE) + " " + args + " 2>&1";
    CommandRun run{-1, {}};
    int status;
    run.out = TestRunCommand(command, &status);
    // The exit code can be taken from a wait status only after a normal exit. A run ended by a
    // signal gives -1, which equals none of the statuses the tests expect.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(Rescomp, WritesTheTableAndListsIt) {
    ScratchFolder dir;
    Picture p = MakePicture(240, 268, 0x305070FF);
    ASSERT_TRUE(WritePng(dir.File("art/frame.png"), p));
    WriteText(dir.File("a.rc"),
              "string STRING_7 7 \"seven\"\nplane PLANE_3075 3075 \"art/frame.png\" 240x268\n");
    CommandRun run = Rescomp("--output " + dir.File("table.cpp") + " --ids " + dir.File("ids.h") +
                             " " + dir.File("a.rc"));
    EXPECT_EQ(run.status, 0) << run.out;
    std::ifstream ids(dir.File("ids.h"));
    std::string names((std::istreambuf_iterator<char>(ids)), std::istreambuf_iterator<char>());
    // The closing brace is part of the text looked for, so a third name after the two would fail
    // the test.
    EXPECT_NE(names.find("    STRING_7 = 7,\n    PLANE_3075 = 3075,\n};"), std::string::npos)
        << names;
    // 64320 is 240 * 268: the expanded plane holds one palette index byte per pixel.
    EXPECT_NE(run.out.find("rescomp: 1 compressed pictures: 64320 bytes expanded, "),
              std::string::npos)
        << run.out;
    std::ifstream table(dir.File("table.cpp"));
    std::string text((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("const uint32_t g_pavonixResourceCount = 2;"), std::string::npos);
    // The 7 is the string's id and the 10 its size: "seven" has 5 characters of two bytes.
    EXPECT_NE(text.find("{1u, 7, r0, 10u}"), std::string::npos) << text.substr(0, 400);

    run = Rescomp("--dump " + dir.File("a.rc"));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("STRING        7       10"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("APLN       3075"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("    240 x 268  flags 0x02"), std::string::npos) << run.out;
}

// The framework's names and the game's go to headers of their own; a name that begins with
// neither prefix would be in no header, and is refused.
TEST(Rescomp, WritesOneIdsHeaderPerPrefix) {
    ScratchFolder dir;
    WriteText(dir.File("a.rc"), "string QV_MSG 7 \"seven\"\nstring APP_TITLE 8 \"eight\"\n");
    // Both runs below share these arguments; the space at the end lets the script's path follow
    // directly.
    std::string args = "--output " + dir.File("table.cpp") + " --ids QV_=" + dir.File("qv.h") +
                       " --ids APP_=" + dir.File("app.h") + " ";
    CommandRun run = Rescomp(args + dir.File("a.rc"));
    ASSERT_EQ(run.status, 0) << run.out;
    std::string qv = TestReadFile(dir.File("qv.h")), app = TestReadFile(dir.File("app.h"));
    EXPECT_NE(qv.find("    QV_MSG = 7,\n};"), std::string::npos) << qv;
    EXPECT_EQ(qv.find("APP_TITLE"), std::string::npos) << qv;
    EXPECT_NE(app.find("    APP_TITLE = 8,\n};"), std::string::npos) << app;
    EXPECT_EQ(app.find("QV_MSG"), std::string::npos) << app;

    WriteText(dir.File("b.rc"), "string QV_MSG 7 \"seven\"\nstring TITLE 8 \"eight\"\n");
    run = Rescomp(args + dir.File("b.rc"));
    EXPECT_EQ(run.status, 1);
    // Comparing the whole output also proves that nothing else was printed.
    EXPECT_EQ(run.out, "rescomp: TITLE begins with none of the ids headers' prefixes\n");
}

TEST(Rescomp, FailsWithOneLineNamingTheFileAndLine) {
    ScratchFolder dir;
    WriteText(dir.File("bad.rc"),
              "string STRING_1 1 \"ok\"\n\nplane PLANE_3074 3074 \"art/none.png\" 240x268\n");
    CommandRun run = Rescomp("--output " + dir.File("table.cpp") + " " + dir.File("bad.rc"));
    EXPECT_EQ(run.status, 1);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the rest of the message open. The line is 3 because the empty line counts, and
    // the picture's path is resolved against the script's folder.
    EXPECT_EQ(run.out.rfind("rescomp: " + dir.File("bad.rc") + ":3: " + dir.File("art/none.png") +
                                ": cannot be read as a PNG image",
                            0),
              0u)
        << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("table.cpp")));

    // Compiling bad.rc would end with status 1, so a 2 from the commands that name it shows that
    // the command line was refused first.
    EXPECT_EQ(Rescomp("").status, 2);
    EXPECT_EQ(Rescomp("--bogus " + dir.File("bad.rc")).status, 2);
    EXPECT_EQ(Rescomp("--ids " + dir.File("ids.h") + " " + dir.File("bad.rc")).status, 2);
    EXPECT_EQ(Rescomp("--define =1 --dump " + dir.File("bad.rc")).status, 2);
    EXPECT_EQ(Rescomp("--define VERSION --dump " + dir.File("bad.rc")).status, 2);
}

// The build passes values it owns (the version) for "@NAME@"; a name not defined stays as
// written, and a value may hold what the script would read as syntax.
TEST(Rescomp, PutsDefinedValuesInPlaceOfTheirNames) {
    ScratchFolder dir;
    WriteText(dir.File("a.rc"), "string STRING_1 1 \"v@VERSION@ @VERSION@@OTHER@\"\n");
    // EMPTY= has a name and an empty value and is accepted, unlike "=1" and a bare VERSION in the
    // test above.
    CommandRun run = Rescomp("--define VERSION=2.3.4 --define EMPTY= --output " +
                             dir.File("table.cpp") + " " + dir.File("a.rc"));
    ASSERT_EQ(run.status, 0) << run.out;
    std::ifstream table(dir.File("table.cpp"));
    std::string text((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
    // "v2.3.4 2.3.4@OTHER@": 19 characters of two bytes.
    EXPECT_NE(text.find("{1u, 1, r0, 38u}"), std::string::npos) << text.substr(0, 400);
}

} // namespace
