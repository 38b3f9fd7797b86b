// One copy per settings folder: later copies of the same user reach the first, nobody else
// does, and a caller that connects and says nothing (or dribbles) never holds the program up.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/host.h"
#include "tests/support/test_support.h"

namespace {

// Where the first copy listens: a name in the abstract namespace made from the settings
// folder, as every copy makes it.
socklen_t Address(const std::string& folder, sockaddr_un* addr) {
    char real[PATH_MAX];
    std::string f = realpath(folder.c_str(), real) ? real : folder;
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : f)
        h = (h ^ c) * 1099511628211ull;
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    int n = std::snprintf(addr->sun_path + 1, sizeof addr->sun_path - 1, "pavonix-%016llx",
                          (unsigned long long)h);
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(n));
}

int Connect(const std::string& folder) {
    sockaddr_un addr;
    socklen_t len = Address(folder, &addr);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

class InstanceTest : public ::testing::Test {
  protected:
    std::string folder;
    void SetUp() override {
        folder = TestTempDir();
        ASSERT_FALSE(PlatHostOtherCopyRunning(folder.c_str()));
        // A poll that waited for a caller would hang the test: it ends it instead.
        alarm(30);
    }
    void TearDown() override {
        alarm(0);
        PlatHostReleaseInstance();
    }
    // Polls until wanted requests came or a fifth of a second has gone by; how many came.
    int RaisesWithin(int wanted) {
        int raises = 0;
        for (int i = 0; i < 100 && raises < wanted; ++i) {
            raises += PlatHostPollRaiseRequests();
            usleep(2000);
        }
        return raises;
    }
};

TEST_F(InstanceTest, ALaterCopyOfTheSameUserIsHeard) {
    EXPECT_TRUE(PlatHostOtherCopyRunning(folder.c_str()) == false) << "this copy holds it";
    EXPECT_TRUE(PlatHostAskOtherCopyToRaise(folder.c_str()));
    EXPECT_EQ(RaisesWithin(1), 1);
}

// Callers that say nothing, or a little at a time, hold nothing up: each poll returns at once,
// the ones that spoke are heard, more callers than are kept drop the oldest, and one that
// takes longer than a second is dropped.
TEST_F(InstanceTest, SilentAndSlowCallersHoldNothingUp) {
    signal(SIGPIPE, SIG_IGN);
    int silent[12];
    for (int& fd : silent) {
        ASSERT_GE(fd = Connect(folder), 0);
        EXPECT_EQ(RaisesWithin(0) + PlatHostPollRaiseRequests(), 0); // taken in, not heard yet
        usleep(2000);
    }
    EXPECT_EQ(RaisesWithin(1), 0) << "nobody asked";
    int slow = Connect(folder);
    ASSERT_GE(slow, 0);
    ASSERT_EQ(write(slow, "ra", 2), 2);
    EXPECT_EQ(RaisesWithin(1), 0);
    ASSERT_EQ(write(slow, "ise\n", 4), 4);
    EXPECT_TRUE(PlatHostAskOtherCopyToRaise(folder.c_str()));
    EXPECT_EQ(RaisesWithin(2), 2);
    // A caller that says something else, or too much, counts for nothing.
    int chatty = Connect(folder);
    std::string flood(65536, 'x');
    EXPECT_GT(send(chatty, flood.data(), flood.size(), MSG_DONTWAIT), 0);
    EXPECT_EQ(RaisesWithin(1), 0);
    int late = Connect(folder);
    EXPECT_EQ(RaisesWithin(1), 0);
    usleep(1200000);
    EXPECT_EQ(RaisesWithin(1), 0);
    EXPECT_EQ(write(late, "raise\n", 6), -1) << "dropped after its second";
    for (int fd : silent)
        close(fd);
    close(slow);
    close(chatty);
    close(late);
}

// Another user's program can connect (the name is in a namespace everybody shares) but is not
// listened to, and the program never sends its request to a listener of another user's.
TEST_F(InstanceTest, AnotherUserIsNotListenedTo) {
    if (geteuid() != 0) GTEST_SKIP() << "becoming another user needs the superuser";
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        int fd = Connect(folder);
        bool sent = fd >= 0 && write(fd, "raise\n", 6) == 6;
        // The program itself refuses to ask a copy that is not its own user's.
        bool asked = PlatHostAskOtherCopyToRaise(folder.c_str());
        _exit(sent && !asked ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(RaisesWithin(1), 0);
}

} // namespace
