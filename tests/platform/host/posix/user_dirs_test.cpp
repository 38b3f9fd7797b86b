// The desktop's named folders, read as xdg-user-dir reads them: user-dirs.dirs first, then
// the environment, never the home folder itself.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/host.h"
#include "tests/support/test_support.h"

namespace {

// Sets an environment variable for the length of a test, or unsets it (null).
struct ScopedEnv {
    std::string name, old;
    bool had;
    ScopedEnv(const char* n, const char* value) : name(n) {
        const char* v = getenv(n);
        had = v != nullptr;
        if (v) old = v;
        if (value)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~ScopedEnv() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

TEST(UserDirs, ThePicturesFolderIsTheOneXdgUserDirNames) {
    std::string home = TestTempDir();
    ScopedEnv homeVar("HOME", home.c_str());
    ScopedEnv config("XDG_CONFIG_HOME", nullptr); // ~/.config
    ASSERT_EQ(mkdir((home + "/.config").c_str(), 0700), 0);
    struct Case {
        const char* file; // user-dirs.dirs, null: none
        const char* env;  // $XDG_PICTURES_DIR, null: unset
        const char* want; // below home when it starts with '~', "" for none
    };
    const Case cases[] = {
        // Where most desktops keep it: the file, in $HOME terms, over the environment.
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/elsewhere",
         "~/Pictures"},
        {"# written by xdg-user-dirs-update\n  XDG_PICTURES_DIR=\"/srv/photos\"\n", nullptr,
         "/srv/photos"},
        // A shell's quoting undone; the file's last line counts, as when a shell sources it.
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr,
         "~/Bilder"},
        // A line that names no folder is passed over for the environment.
        {"XDG_PICTURES_DIR=Pictures\nXDG_PICTURES_DIR=\"relative\"\n", "/from/env", "/from/env"},
        {nullptr, "/from/env", "/from/env"},
        // The home folder itself is how a desktop turns a folder off.
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", nullptr, ""},
        {nullptr, nullptr, ""},
        {nullptr, "relative/env", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        std::string file = home + "/.config/user-dirs.dirs";
        if (c.file)
            TestWriteFile(file, c.file);
        else
            std::remove(file.c_str());
        ScopedEnv env("XDG_PICTURES_DIR", c.env);
        std::string want = c.want[0] == '~' ? home + (c.want + 1) : c.want;
        char out[512] = "x";
        EXPECT_EQ(PlatHostUserFolder("PICTURES", out, sizeof out), !want.empty());
        EXPECT_EQ(std::string(out), want);
    }
}

TEST(UserDirs, XdgConfigHomeHoldsTheFile) {
    std::string config = TestTempDir();
    ScopedEnv configVar("XDG_CONFIG_HOME", config.c_str());
    ScopedEnv env("XDG_PICTURES_DIR", nullptr);
    TestWriteFile(config + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"/data/pictures\"\n");
    char out[512];
    ASSERT_TRUE(PlatHostUserFolder("PICTURES", out, sizeof out));
    EXPECT_STREQ(out, "/data/pictures");
    // A folder whose name does not fit is none, never a cut one.
    char tiny[6] = "x";
    EXPECT_FALSE(PlatHostUserFolder("PICTURES", tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
}

} // namespace
