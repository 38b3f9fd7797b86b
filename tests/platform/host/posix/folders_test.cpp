// The program's folders by the XDG rules: absolute XDG_* values only, the password database's
// home when $HOME is not set, the state and runtime folders, and --home holding everything.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/host/host.h"
#include "tests/support/test_support.h"

namespace {

const char* const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                                  "XDG_RUNTIME_DIR"};

// Sets the environment for one case and puts the test's own back afterwards.
struct Environment {
    std::string saved[5];
    bool had[5];
    Environment() {
        for (int i = 0; i < 5; ++i) {
            const char* v = std::getenv(kVariables[i]);
            had[i] = v != nullptr;
            saved[i] = v ? v : "";
        }
    }
    ~Environment() {
        for (int i = 0; i < 5; ++i)
            had[i] ? setenv(kVariables[i], saved[i].c_str(), 1) : unsetenv(kVariables[i]);
        PlatHostSetUpFolders("pavonix", "");
    }
    // values: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME, XDG_RUNTIME_DIR; null unsets.
    void Set(const char* const values[5]) {
        for (int i = 0; i < 5; ++i)
            values[i] ? setenv(kVariables[i], values[i], 1) : unsetenv(kVariables[i]);
    }
};

TEST(HostFoldersTest, FollowTheXdgRules) {
    std::string passwdHome = getpwuid(getuid())->pw_dir;
    struct Case {
        const char* what;
        const char* env[5];
        std::string config, data, state, runtime;
    };
    const Case cases[] = {
        {"the defaults under HOME",
         {"/h", nullptr, nullptr, nullptr, nullptr},
         "/h/.config/pavonix",
         "/h/.local/share/pavonix",
         "/h/.local/state/pavonix",
         ""},
        {"every XDG folder given",
         {"/h", "/c", "/d", "/s", "/r"},
         "/c/pavonix",
         "/d/pavonix",
         "/s/pavonix",
         "/r"},
        {"relative XDG values are ignored",
         {"/h", "c", "./d", "s/", "r"},
         "/h/.config/pavonix",
         "/h/.local/share/pavonix",
         "/h/.local/state/pavonix",
         ""},
        {"an empty HOME is the password database's",
         {"", nullptr, "", nullptr, ""},
         passwdHome + "/.config/pavonix",
         passwdHome + "/.local/share/pavonix",
         passwdHome + "/.local/state/pavonix",
         ""},
        {"a relative HOME is the password database's",
         {"home", nullptr, nullptr, nullptr, nullptr},
         passwdHome + "/.config/pavonix",
         passwdHome + "/.local/share/pavonix",
         passwdHome + "/.local/state/pavonix",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Environment env;
        env.Set(c.env);
        PlatHostSetUpFolders("pavonix", "");
        EXPECT_EQ(PlatHostConfigFolder(), c.config);
        EXPECT_EQ(PlatHostDataFolder(), c.data);
        EXPECT_EQ(PlatHostStateFolder(), c.state);
        EXPECT_EQ(PlatHostRuntimeFolder(), c.runtime);
    }
    Environment env;
    const char* all[5] = {"/h", "/c", "/d", "/s", "/r"};
    env.Set(all);
    PlatHostSetUpFolders("pavonix", "/the/home");
    EXPECT_STREQ(PlatHostConfigFolder(), "/the/home");
    EXPECT_STREQ(PlatHostDataFolder(), "/the/home");
    EXPECT_STREQ(PlatHostStateFolder(), "/the/home");
    EXPECT_STREQ(PlatHostRuntimeFolder(), ""); // the lock stays with the settings it guards
}

// With a runtime folder the lock lives there, named after the settings folder; a second copy
// on the same settings finds it taken.
TEST(HostFoldersTest, TheLockGoesToTheRuntimeFolder) {
    std::string runtime = TestTempDir(), home = TestTempDir();
    Environment env;
    const char* values[5] = {home.c_str(), nullptr, nullptr, nullptr, runtime.c_str()};
    env.Set(values);
    PlatHostSetUpFolders("pavonix", "");
    ASSERT_FALSE(PlatHostOtherCopyRunning(PlatHostConfigFolder()));
    int locks = 0;
    for (const auto& e : std::filesystem::directory_iterator(runtime))
        locks += e.path().filename().string().rfind("pavonix-", 0) == 0 &&
                 e.path().extension() == ".lock";
    EXPECT_EQ(locks, 1);
    EXPECT_FALSE(std::filesystem::exists(std::string(PlatHostConfigFolder()) + "/instance.lock"));
    PlatHostReleaseInstance();
}

} // namespace
