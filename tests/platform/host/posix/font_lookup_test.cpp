// Finding a font file through the desktop's font configuration.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/host/host.h"

namespace {

bool HaveFcMatch() {
    return std::system("command -v fc-match >/dev/null 2>&1") == 0;
}

TEST(FontLookup, NamesAnInstalledFileOrNothing) {
    if (!HaveFcMatch()) GTEST_SKIP() << "fc-match is not installed";
    char path[1024];
    ASSERT_TRUE(PlatHostFindFontFile("DejaVu Sans:bold", path, sizeof path));
    EXPECT_EQ(path[0], '/');
    EXPECT_TRUE(PlatHostFileExists(path)) << path;

    // A name that does not fit is no name at all, never a cut one.
    char tiny[8] = "x";
    EXPECT_FALSE(PlatHostFindFontFile("DejaVu Sans", tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
}

TEST(FontLookup, WithoutTheFontConfigurationThereIsNoAnswer) {
    std::string saved = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", "/nonexistent", 1);
    char path[64] = "x";
    bool found = PlatHostFindFontFile("Tahoma", path, sizeof path);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(found);
    EXPECT_STREQ(path, "");
}

} // namespace
