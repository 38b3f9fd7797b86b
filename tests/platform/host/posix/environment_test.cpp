// The host account as the platform sees it, and the mark of the first frame for a parent
// timing the start-up.
#include <gtest/gtest.h>

#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include "platform/host/host.h"
#include "tests/support/test_support.h"

TEST(HostEnvironmentTest, TheFullNameIsNeverJustTheLogin) {
    // Root's account comment is "root": no one's name to offer for a high score.
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    char name[256];
    PlatHostUserFullName(name, sizeof name);
    EXPECT_NE(strcasecmp(name, pw->pw_name), 0) << name;
    char tiny[1] = {'x'};
    PlatHostUserFullName(tiny, 1);
    EXPECT_EQ(tiny[0], 0);
}

// The mark goes once, at the first frame, to a descriptor the parent opened for it, and to no
// other: a number that is not open, the standard streams or a word change nothing, and the
// program says the same either way.
TEST(HostEnvironmentTest, TheFirstFrameIsMarkedOnceOnTheNamedDescriptorOnly) {
    std::string home = TestTempDir(), script = home + "/script.txt", mark = home + "/mark";
    TestWriteFile(script, "wait 500\nkey a\nwait 500\n");
    std::string run = std::string(PAVONIX_EXECUTABLE) + " --headless --home " +
                      TestShellQuote(home) + " --script " + TestShellQuote(script);
    int code = -1;
    std::string plain = TestRunShell(run, &code);
    ASSERT_EQ(code, 0) << plain;
    // The shell opens the mark file on descriptor 5 for the program each time.
    static const struct {
        const char* fd;
        const char* marked;
    } kCases[] = {{"5", "F"}, {"6", ""}, {"2", ""}, {"x5", ""}, {"", ""}};
    for (const auto& c : kCases) {
        TestWriteFile(mark, "");
        std::string said = TestRunShell("PAVONIX_FIRST_FRAME_FD=" + std::string(c.fd) + " " + run +
                                            " 5>" + TestShellQuote(mark),
                                        &code);
        EXPECT_EQ(code, 0) << c.fd;
        EXPECT_EQ(said, plain) << c.fd;
        EXPECT_EQ(TestReadFile(mark), c.marked) << c.fd;
    }
}
