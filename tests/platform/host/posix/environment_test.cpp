// The host account as the platform sees it.
#include <gtest/gtest.h>

#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include "platform/host/host.h"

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
