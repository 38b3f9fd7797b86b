// The remembered window placement: its file, and where the window opens on the displays
// present.
#include "platform/backends/sdl/sdl_window_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backends/sdl/sdl_files.h"

namespace {

// Each line is judged alone: a bad one is skipped without spoiling the rest. A scale counts from 1
// to 16 and full screen only as 0 or 1; spaces and carriage returns around names and values are
// ignored. A position needs both a valid x and a valid y.
TEST(SdlWindowSettings, ParsesWhatItKnowsAndSkipsTheRest) {
    struct Case {
        const char* text;
        int scale;
        bool havePosition;
        int x, y;
        bool fullscreen;
    } cases[] = {
        {"scale=3\nx=10\ny=20\nfullscreen=1\n", 3, true, 10, 20, true},
        {" scale = 2 \r\nx = -1280\r\ny=0\r\n", 2, true, -1280, 0, false},
        {"fullscreen=0\nscale=16", 16, false, 0, 0, false},
        {"scale=0\nscale=17\nfullscreen=2\n", 0, false, 0, 0, false},
        {"scale=abc\nscale=2x\nscale=\n", 0, false, 0, 0, false},
        {"x=5\n", 0, false, 0, 0, false}, // half a position is none
        {"x=5\ny=99999999999\n", 0, false, 0, 0, false},
        {"# scale=4\n; x=1\ny=2\nwidth=9\n[window]\n", 0, false, 0, 0, false},
        {"scale=4\nscale=5\n", 5, false, 0, 0, false}, // the last one counts
        {"", 0, false, 0, 0, false},
        {"\x01\xff=\xfe\n====\n", 0, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SdlWindowSettings s;
        // Filling the struct with a pattern first shows that the parser sets the checked fields
        // itself, even for an empty text, and does not rely on a cleared struct.
        std::memset(&s, 0x5A, sizeof s);
        SdlParseWindowSettings(c.text, &s);
        EXPECT_EQ(s.scale, c.scale) << c.text;
        EXPECT_EQ(s.havePosition, c.havePosition) << c.text;
        if (c.havePosition) {
            EXPECT_EQ(s.x, c.x) << c.text;
            EXPECT_EQ(s.y, c.y) << c.text;
        }
        EXPECT_EQ(s.fullscreen, c.fullscreen) << c.text;
    }
}

// Writes settings as text and parses them again. x and y are compared even without a position, so
// the parser must then leave them at 0 although out starts uninitialised.
TEST(SdlWindowSettings, FormatReadsBackTheSame) {
    SdlWindowSettings cases[] = {
        {3, true, -1920, 40, false},
        {1, false, 0, 0, true},
        {0, false, 0, 0, false},
    };
    for (const SdlWindowSettings& in : cases) {
        char text[256];
        int n = SdlFormatWindowSettings(&in, text, sizeof text);
        ASSERT_GT(n, 0);
        ASSERT_LT(size_t(n), sizeof text);
        SdlWindowSettings out;
        SdlParseWindowSettings(text, &out);
        EXPECT_EQ(out.scale, in.scale);
        EXPECT_EQ(out.havePosition, in.havePosition);
        EXPECT_EQ(out.x, in.x);
        EXPECT_EQ(out.y, in.y);
        EXPECT_EQ(out.fullscreen, in.fullscreen);
    }
    SdlWindowSettings s{3, true, 100, 200, true};
    char tiny[8];
    // As with snprintf, a result no smaller than the buffer means that the text did not fit.
    // Callers have to compare it with the size before using the text.
    EXPECT_GE(SdlFormatWindowSettings(&s, tiny, sizeof tiny), int(sizeof tiny));
}

// These are usable display areas in one shared coordinate space. kRight begins where kPrimary
// ends, and kLeft lies at negative x, so a negative position is a real place and not a mark for a
// missing one.
const PlatRect kPrimary{0, 0, 1920, 1040};
const PlatRect kRight{1920, 0, 1280, 1024};
const PlatRect kLeft{-1024, 100, 1024, 728};

// A zeroed struct means nothing is remembered. Scale 3 is the largest that fits: 3 * 320 = 960 is
// within the height of 1040, while 4 * 320 = 1280 is not.
TEST(SdlWindowSettings, PlacementWithoutMemoryCentresOnThePrimaryDisplay) {
    SdlWindowSettings none{};
    PlatRect displays[] = {kPrimary, kRight};
    SdlPlacement p = SdlPlaceWindow(&none, displays, 2, 0, false, false);
    EXPECT_TRUE(p.centred);
    EXPECT_EQ(p.display, 0);
    EXPECT_EQ(p.scale, 3);
    EXPECT_FALSE(p.fullscreen);
}

// The display is found from the remembered position, then the scale is cut to what it holds, then
// the window is moved inside it. On the right display 100 + 3 * 320 = 1060 passes the height of
// 1024, so y becomes 1024 - 960 = 64. On the primary one x = 1600 becomes 1920 - 2 * 240 = 1440.
TEST(SdlWindowSettings, PlacementKeepsTheRememberedDisplay) {
    PlatRect displays[] = {kPrimary, kRight, kLeft};
    struct Case {
        SdlWindowSettings remembered;
        int display, scale;
        bool centred;
        int x, y;
    } cases[] = {
        // On the right-hand display, pushed up to fit its height.
        {{3, true, 2000, 100, false}, 1, 3, false, 2000, 64},
        // On the display left of the primary one (negative coordinates), scale clamped to it.
        {{3, true, -1000, 120, false}, 2, 2, false, -1000, 120},
        // Hanging over the right edge of the primary display: moved back inside.
        {{2, true, 1600, 10, false}, 0, 2, false, 1440, 10},
        // Nowhere any more: back on the primary display.
        {{2, true, 9000, 9000, false}, 0, 2, true, 0, 0},
        {{5, true, -5000, 300, false}, 0, 3, true, 0, 0},
        // Too big for the primary display.
        {{7, false, 0, 0, false}, 0, 3, true, 0, 0},
        {{4, true, 100, 0, false}, 0, 3, false, 100, 0},
    };
    for (const Case& c : cases) {
        SdlPlacement p = SdlPlaceWindow(&c.remembered, displays, 3, 0, false, false);
        EXPECT_EQ(p.display, c.display) << c.remembered.x << ", " << c.remembered.y;
        EXPECT_EQ(p.scale, c.scale) << c.remembered.x << ", " << c.remembered.y;
        EXPECT_EQ(p.centred, c.centred) << c.remembered.x << ", " << c.remembered.y;
        // A centred placement is not checked for coordinates, so the zeros in those rows are
        // fillers.
        if (!c.centred) {
            EXPECT_EQ(p.x, c.x) << c.remembered.x << ", " << c.remembered.y;
            EXPECT_EQ(p.y, c.y) << c.remembered.x << ", " << c.remembered.y;
        }
    }
}

// The fourth argument is the scale asked for, with 0 for none, and the last two force full screen
// and windowed mode. Both override what is remembered. This display holds scale 2 at most, as 3 *
// 320 = 960 passes its height of 768.
TEST(SdlWindowSettings, CommandLineWinsOverMemory) {
    PlatRect displays[] = {{0, 0, 1024, 768}};
    SdlWindowSettings full{2, true, 10, 10, true};
    SdlWindowSettings windowed{1, true, 10, 10, false};
    // --scale is taken as asked as far as the display's usable area holds the window.
    SdlPlacement p = SdlPlaceWindow(&full, displays, 1, 2, false, false);
    EXPECT_EQ(p.scale, 2);
    EXPECT_EQ(p.askedScale, 2);
    EXPECT_TRUE(p.fullscreen);
    p = SdlPlaceWindow(&full, displays, 1, 4, false, false);
    EXPECT_EQ(p.scale, 2);
    // askedScale keeps the request while scale holds what fits, so a difference between them shows
    // that the request was cut.
    EXPECT_EQ(p.askedScale, 4); // said once when the window opens
    EXPECT_FALSE(SdlPlaceWindow(&full, displays, 1, 0, false, true).fullscreen);
    EXPECT_TRUE(SdlPlaceWindow(&windowed, displays, 1, 0, true, false).fullscreen);
    // With nothing asked, the remembered scale 1 is kept although 2 would fit.
    EXPECT_EQ(SdlPlaceWindow(&windowed, displays, 1, 0, false, false).scale, 1);
}

// Without a display there is nothing to limit the scale: the asked or remembered one is taken as
// it is, and 1 if there is neither. The remembered position is not used, since no display can be
// found for it.
TEST(SdlWindowSettings, PlacementWithoutDisplays) {
    SdlWindowSettings remembered{3, true, 10, 10, false};
    SdlWindowSettings none{};
    EXPECT_EQ(SdlPlaceWindow(&remembered, nullptr, 0, 0, false, false).scale, 3);
    EXPECT_EQ(SdlPlaceWindow(&none, nullptr, 0, 0, false, false).scale, 1);
    EXPECT_EQ(SdlPlaceWindow(&none, nullptr, 0, 2, false, false).scale, 2);
    EXPECT_TRUE(SdlPlaceWindow(&remembered, nullptr, 0, 0, false, false).centred);
}

// A temporary folder that lives as long as the test's local variable. A constructor cannot use
// gtest's fatal assertions, so a failure is marked by an empty path, which the tests check before
// they use the folder.
struct TempFolder {
    char path[256];
    TempFolder() {
        std::snprintf(path, sizeof path, "/tmp/pavonix-sdl-XXXXXX");
        if (!mkdtemp(path)) path[0] = 0;
    }
    ~TempFolder() {
        std::string cmd = std::string("rm -rf '") + path + "'";
        // The test of path[0] comes first, so nothing is run when no folder was made.
        if (path[0] && std::system(cmd.c_str()) != 0) std::perror("rm");
    }
    // Counts the entries of a folder below the temporary one, leaving out . and .. themselves. sub
    // is appended as it is, so it is empty or starts with a slash. The result is -1 for a folder
    // that cannot be opened, which keeps a missing folder apart from an empty one.
    int Entries(const std::string& sub) const {
        DIR* d = opendir((std::string(path) + sub).c_str());
        if (!d) return -1;
        int n = 0;
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) ++n;
        closedir(d);
        return n;
    }
};

TEST(SdlWindowSettings, SavedFileLoadsBack) {
    TempFolder tmp;
    ASSERT_TRUE(tmp.path[0]);
    std::string folder = std::string(tmp.path) + "/config/pavonix";
    SdlWindowSettings s;
    // The folder does not exist yet. A failed load must still reset the settings, as s is
    // uninitialised here and its scale is read next.
    EXPECT_FALSE(SdlLoadWindowSettings(folder.c_str(), &s));
    EXPECT_EQ(s.scale, 0);

    SdlWindowSettings saved{2, true, 640, 48, true};
    // Neither level of config/pavonix exists at this point, so saving has to create both. The
    // second save must replace the file, which the scale of 3 proves.
    ASSERT_TRUE(SdlSaveWindowSettings(folder.c_str(), &saved));
    saved.scale = 3;
    ASSERT_TRUE(SdlSaveWindowSettings(folder.c_str(), &saved));
    ASSERT_TRUE(SdlLoadWindowSettings(folder.c_str(), &s));
    EXPECT_EQ(s.scale, 3);
    EXPECT_TRUE(s.havePosition);
    EXPECT_EQ(s.x, 640);
    EXPECT_EQ(s.y, 48);
    EXPECT_TRUE(s.fullscreen);
    // Only the file itself is left: no temporary beside it.
    EXPECT_EQ(tmp.Entries("/config/pavonix"), 1);
}

// The placement moves from the settings folder, where it was kept before, to the state
// folder once; a placement already in the state folder wins and the old one stays put.
TEST(SdlWindowSettings, AnOldPlacementMovesToTheStateFolder) {
    TempFolder tmp;
    ASSERT_TRUE(tmp.path[0]);
    std::string config = std::string(tmp.path) + "/config/pavonix";
    std::string state = std::string(tmp.path) + "/state/pavonix";
    SdlWindowSettings old{3, true, 10, 20, false}, s;
    ASSERT_TRUE(SdlSaveWindowSettings(config.c_str(), &old));
    // The state folder does not exist before this call, so the move has to create it.
    SdlMoveWindowSettings(config.c_str(), state.c_str());
    ASSERT_TRUE(SdlLoadWindowSettings(state.c_str(), &s));
    EXPECT_EQ(s.scale, 3);
    EXPECT_EQ(s.x, 10);
    EXPECT_EQ(s.y, 20);
    EXPECT_FALSE(SdlLoadWindowSettings(config.c_str(), &s));
    // A count of 0, not -1, shows that the old folder itself stays behind, empty.
    EXPECT_EQ(tmp.Entries("/config/pavonix"), 0);

    ASSERT_TRUE(SdlSaveWindowSettings(config.c_str(), &old));
    SdlWindowSettings newer{2, false, 0, 0, true};
    ASSERT_TRUE(SdlSaveWindowSettings(state.c_str(), &newer));
    SdlMoveWindowSettings(config.c_str(), state.c_str());
    ASSERT_TRUE(SdlLoadWindowSettings(state.c_str(), &s));
    // The newer placement has scale 2 and the old one 3, so this tells which of the two files was
    // kept.
    EXPECT_EQ(s.scale, 2);
    EXPECT_TRUE(SdlLoadWindowSettings(config.c_str(), &s));
    SdlMoveWindowSettings(state.c_str(), state.c_str()); // the same folder: nothing to do
    // Moving a file onto itself must not end in deleting it as the old copy.
    EXPECT_EQ(tmp.Entries("/state/pavonix"), 1);
}

// A regular file stands where a folder would be needed, so nothing can be created below it. An
// empty folder name is refused as well, and the one entry left at the end is the blocking file.
TEST(SdlWindowSettings, UnwritableFolderFailsAndLeavesNothing) {
    TempFolder tmp;
    ASSERT_TRUE(tmp.path[0]);
    std::string blocker = std::string(tmp.path) + "/file";
    ASSERT_TRUE(SdlWriteFileAtomic(blocker.c_str(), "x", 1));
    SdlWindowSettings s{2, false, 0, 0, false};
    EXPECT_FALSE(SdlSaveWindowSettings((blocker + "/below").c_str(), &s));
    EXPECT_FALSE(SdlSaveWindowSettings("", &s));
    EXPECT_EQ(tmp.Entries(""), 1);
}

TEST(SdlWindowSettings, OversizedFileIsNotRead) {
    TempFolder tmp;
    ASSERT_TRUE(tmp.path[0]);
    std::string big(10000, '#');
    std::string path = std::string(tmp.path) + "/" + PLAT_SDL_SETTINGS_FILE;
    // The added length 9 is the line scale=2 with a newline on each side. The big line is a plain
    // comment, so only the size stands in the way of reading scale 2: a loader without a limit
    // would succeed and return it.
    ASSERT_TRUE(SdlWriteFileAtomic(path.c_str(), (big + "\nscale=2\n").c_str(), big.size() + 9));
    SdlWindowSettings s;
    EXPECT_FALSE(SdlLoadWindowSettings(tmp.path, &s));
    EXPECT_EQ(s.scale, 0);
}

} // namespace
