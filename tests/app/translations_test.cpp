// The game in every language it is translated into, as the environment picks it: the title,
// the tutorial, whole games with their panels, the pause and high score screens, every
// message box, both menus, every dialog with its lists dropped and the screenshot's note, each
// written to shots/LANG/ for a look. Every text drawn meanwhile is checked to fit where it is
// drawn: inside the rectangle it is clipped to, inside its control and clear of the other
// controls, on the screen, and the game's own texts inside the panels they are written on.
// Every text of each language has its letters in the faces the game draws with.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/level.h"
#include "app/screens.h"
#include "platform/backend.h"
#include "platform/host/host.h"
#include "platform/plat_dialog.h"
#include "platform/plat_gfx.h"
#include "platform/plat_menubar.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_process.h"
#include "platform/plat_resources.h"
#include "platform/plat_test.h"
#include "platform/plat_text.h"
#include "platform/resource_formats.h"
#include "platform/shell/ui_internal.h"
#include "resources/pavonix_ids.h"
#include "resources/resource_table.h"
#include "tests/app/game_runner.h"
#include "tests/support/ui_fixture.h"
#include "zel/core/messages.h"
#include "zel/core/services.h"
#include "zel/store/kgl_highscore.h"
#include "zel/store/save_report.h"

namespace {

std::string Narrow(const char16_t* text, int n = -1) {
    std::u16string s = n < 0 ? std::u16string(text) : std::u16string(text, size_t(n));
    char out[2048];
    PlatUtf16To8(out, sizeof out, s.c_str());
    return out;
}

std::string Describe(const PlatRect& r) {
    return std::to_string(r.w) + "x" + std::to_string(r.h) + " at (" + std::to_string(r.x) + ", " +
           std::to_string(r.y) + ")";
}

bool Inside(const PlatRect& in, const PlatRect& out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w &&
           in.y + in.h <= out.y + out.h;
}

bool Overlap(const PlatRect& a, const PlatRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Where the game writes its own texts, with room for them: the tutorial's panel inside its
// rim, the board the pause screen covers, the inside of the high score screen's heading plates
// (clear of their rubies).
const PlatRect kTutorialPanel{22, 160, 203, 59};
const PlatRect kPauseBoard{50, 44, 180, 210};
const PlatRect kHeadingPlates[] = {{44, 12, 150, 23}, {44, 233, 150, 23}};
// The menu bar's text buttons end before the input panel's button at its right end.
const int kMenuBarTextRoom = 240 - 30;

// What the probe saw: every fault, and every text drawn.
struct Seen {
    std::string language;
    std::vector<std::string> faults;
    std::set<std::u16string> texts;
    // The texts drawn on surfaces of no window (the screenshot's note), where they lie.
    std::vector<std::pair<std::u16string, PlatRect>> loose;
};
Seen g_seen;

void Fault(const std::string& what, const char16_t* text, int n, const PlatRect& box) {
    std::string f = g_seen.language + ": \"" + Narrow(text, n) + "\" " + Describe(box) + " " + what;
    for (const std::string& old : g_seen.faults)
        if (old == f) return;
    g_seen.faults.push_back(f);
}

PlatWindow WindowOf(PlatSurface s) {
    PlatWindow windows[64];
    int n = PlatWindowZOrder(windows, 64);
    for (int i = 0; i < n; ++i)
        if (PlatWindowRecord(windows[i])->backing == s) return windows[i];
    return 0;
}

// Where a control lies in its dialog: a drop-down list's template height is the room its
// list drops into, and the control itself is its box, one line high.
PlatRect Area(const PlatControl& c) {
    const int dropListBox = 19;
    PlatRect r = c.rect;
    if (c.kind == PLAT_CTL_COMBOLIST && r.h > dropListBox) r.h = dropListBox;
    return r;
}

// A text of a dialog: inside the control that holds its middle (the topmost), and clear of
// the other controls but those round that one (a tab strip round its page).
void CheckControl(const PlatDialogRec* d, const char16_t* text, int n, const PlatRect& box) {
    int mx = box.x + box.w / 2, my = box.y + box.h / 2;
    const PlatControl* owner = nullptr;
    for (int i = 0; i < d->controlCount; ++i)
        if (!(d->controls[i].style & PLAT_CTS_HIDDEN) &&
            PlatRectContains(Area(d->controls[i]), mx, my))
            owner = &d->controls[i];
    if (!owner) return Fault("lies outside every control of its dialog", text, n, box);
    if (!Inside(box, Area(*owner)))
        return Fault("leaves its control (" + Describe(Area(*owner)) + ")", text, n, box);
    for (int i = 0; i < d->controlCount; ++i) {
        const PlatControl& other = d->controls[i];
        if (&other == owner || (other.style & PLAT_CTS_HIDDEN) || Inside(Area(*owner), Area(other)))
            continue;
        if (Overlap(box, Area(other)))
            Fault("overlaps another control (" + Describe(Area(other)) + ")", text, n, box);
    }
}

// The game's own texts, drawn unclipped on its screens.
void CheckGameText(const char16_t* text, int n, const PlatRect& box) {
    int32_t state = QVGetCurrentState();
    if (state == APP_STATE_PLAYING && g_game.phase == APP_PHASE_TUTORIAL) {
        if (!Inside(box, kTutorialPanel)) Fault("runs out of the tutorial's panel", text, n, box);
    } else if (state == APP_STATE_PAUSED) {
        if (!Inside(box, kPauseBoard)) Fault("runs out of the paused board", text, n, box);
    } else if (state == APP_STATE_HIGHSCORES) {
        for (const PlatRect& plate : kHeadingPlates)
            if (Overlap(box, plate) && !Inside(box, plate))
                Fault("runs out of its heading plate", text, n, box);
    }
}

void Probe(PlatSurface s, const char16_t* text, int n, const PlatRect* box, const PlatRect* clip) {
    g_seen.texts.insert(std::u16string(text, size_t(n)));
    if (clip && !Inside(*box, *clip)) Fault("is cut: it has " + Describe(*clip), text, n, *box);
    PlatWindow w = WindowOf(s);
    if (!w) {
        g_seen.loose.emplace_back(std::u16string(text, size_t(n)), *box);
        if (!clip) CheckGameText(text, n, *box);
        return;
    }
    const PlatWindowRec* r = PlatWindowRecord(w);
    PlatRect onScreen{r->rect.x + box->x, r->rect.y + box->y, box->w, box->h};
    if (!Inside(onScreen, PlatRect{0, 0, PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT}))
        Fault("runs off the screen", text, n, onScreen);
    if (PlatStrCmp16(PlatWindowClassName(w), u"PlatMenuBar") == 0 &&
        box->x + box->w > kMenuBarTextRoom)
        Fault("runs under the input panel's button", text, n, *box);
    if (const PlatDialogRec* d = PlatDialogRecord(w)) CheckControl(d, text, n, *box);
}

std::string ShotsFolder(const std::string& language) {
    std::string dir = std::string(PAVONIX_BINARY_DIR) + "/shots";
    mkdir(dir.c_str(), 0755);
    dir += "/" + language;
    mkdir(dir.c_str(), 0755);
    return dir;
}

// The codes shown: English ("en", the environment's "C") and each translation.
std::vector<std::string> Languages(void) {
    std::vector<std::string> codes = {"en"};
    for (uint32_t i = 0; i < g_pavonixLanguageCount; ++i)
        codes.push_back(g_pavonixLanguages[i]->code);
    return codes;
}

class Translations : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        // The language as a player's environment asks for it.
        std::string code = GetParam();
        unsetenv("LC_ALL");
        setenv("LANG", code == "en" ? "C" : (code + ".UTF-8").c_str(), 1);
        TestUseLanguages(true);
        g_seen = Seen{};
        g_seen.language = code;
        dir = ShotsFolder(code);
        PlatTestSetTextProbe(Probe);
    }
    void TearDown() override {
        PlatTestSetTextProbe(nullptr);
        TestUseLanguages(false);
        setenv("LC_ALL", "C", 1);
    }
    // The device screen now, as dir/NAME.png.
    void Take(const std::string& name) {
        if (taken.count(name)) return;
        taken.insert(name);
        EXPECT_TRUE(PlatHostWritePng565((dir + "/" + name + ".png").c_str(), PlatComposeScreen(),
                                        PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT, PLAT_SCREEN_WIDTH));
    }
    std::string Shot(const std::string& name) { return "shot " + dir + "/" + name + ".png\n"; }
    std::string dir;
    std::set<std::string> taken;
    int firstTap = 0;
};

// The replays of the first run (the tutorial, then a game to its end) and of a paused game,
// each screen taken the first time it shows.
TEST_P(Translations, TheScreensOfWholeGamesFit) {
    auto watch = [&](GameRun& r, int32_t) {
        int32_t state = QVGetCurrentState();
        if (state == APP_STATE_TITLE && r.frames > 5) Take("title");
        if (state == APP_STATE_HIGHSCORES) Take("high-scores");
        if (state == APP_STATE_GAME_OVER) Take("game-over");
        if (state == APP_STATE_PAUSED) Take("pause");
        if (state != APP_STATE_PLAYING) return;
        if (g_game.phase == APP_PHASE_TUTORIAL)
            Take("tutorial-" + std::to_string(g_game.tutorialStep));
        // The caption is on the screen from the phase's second frame.
        firstTap = g_game.phase == APP_PHASE_FIRST_TAP ? firstTap + 1 : 0;
        if (firstTap == 2) Take("first-tap");
        uint32_t sinceCountdown = QVGetTime() - g_game.countdownStart;
        if (g_game.phase == APP_PHASE_RUNNING && sinceCountdown > 500) Take("play");
        if (g_game.phase == APP_PHASE_COMPLETE && g_game.barY > APP_BAR_LAST_Y)
            Take("level-complete");
        if (g_game.phase == APP_PHASE_ENERGY_OUT) Take("energy-out");
    };
    const std::string replays = std::string(PAVONIX_SOURCE_DIR) + "/tests/replay/";
    for (const char* name : {"tutorial", "medium-pause"}) {
        SCOPED_TRACE(name);
        GameRun run;
        run.onFrame = watch;
        ASSERT_EQ(TestRunGame(run, TestTempDir(), TestReadFile(replays + name + ".txt")), 0);
        EXPECT_EQ(PlatCurrentLanguage(), GetParam() == "en" ? std::string() : GetParam());
    }
    for (const char* name : {"title", "tutorial-1", "tutorial-4", "tutorial-7", "first-tap", "play",
                             "level-complete", "game-over", "high-scores", "pause"})
        EXPECT_TRUE(taken.count(name)) << name;
    for (const std::string& f : g_seen.faults)
        ADD_FAILURE() << f;
}

// Every message box of the resources, the program's own boxes, both menus, the dialogs with
// their pages and dropped lists, and the name entry of a new high score.
TEST_P(Translations, TheBoxesMenusAndDialogsFit) {
    std::string home = TestTempDir();
    GameRun first;
    ASSERT_EQ(TestRunGame(first, home, "wait 300\nquit\n"), 0);
    std::vector<int32_t> messages;
    for (uint32_t i = 0; i < g_pavonixResourceCount; ++i) {
        const PlatResource& r = g_pavonixResources[i];
        std::u16string text(reinterpret_cast<const char16_t*>(r.data), r.size / 2);
        if (r.type == PLAT_RT_STRING && std::count(text.begin(), text.end(), u'|') == 3)
            messages.push_back(r.id);
    }
    ASSERT_GT(messages.size(), 8u);
    const std::u16string folder = u"/home/player/.local/share/pavonix";
    GameRun run;
    run.onFrame = [&](GameRun& r, int32_t) {
        if (QVGetCurrentState() != APP_STATE_TITLE || !taken.insert("boxes").second) return;
        auto box = [&](const std::string& name) {
            TestGive(r, "wait 200\n" + Shot("box-" + name) + "key enter\n");
        };
        for (int32_t id : messages) {
            box(std::to_string(id));
            QVShowMessage(int16_t(id));
        }
        // The program's own boxes: the stores it could not write, a damaged saved game, no
        // browser for the help page, the build's details, a failed check.
        PlatNoteWrite("/home/player/.config/pavonix/current-user.reg", false,
                      "No space left on device");
        for (QVSaveKind kind : {QV_SAVE_SETTINGS, QV_SAVE_GAME, QV_SAVE_HIGHSCORES}) {
            box("save-" + std::to_string(kind));
            QVResetSaveReports();
            QVReportSave(kind, -1);
        }
        // The boxes the program words itself (the stores' reports), with paths and reasons
        // as long as a player's.
        const std::u16string kept = folder + u"/ga-DATA.ADF.damaged";
        // The settings file's report names the file from the home folder, its copies by name.
        const std::string reg = "~/.config/pavonix/current-user.reg";
        const std::u16string medium = PlatTranslate16In("difficulty", u"Medium");
        char16_t text[2048], part[1024];
        auto said = [&](const std::string& name, const char16_t* what) {
            box("said-" + name);
            PlatMessageBox(QVGetMainWindow(), what, u"Pavonix",
                           PLAT_MB_OK | PLAT_MB_ICONEXCLAMATION);
        };
        for (const char* one :
             {"The saved game was damaged; the game saved before it was resumed instead. A copy "
              "of the damaged one was kept as %ls.",
              "The saved game was damaged and could not be resumed; a copy was kept as %ls.",
              "The game resumed at the last start stopped Pavonix again, so it was not resumed "
              "this time; it was kept as %ls.",
              "Pavonix did not end normally last time: your game was resumed as it was last "
              "saved, paused."}) {
            PlatFormat16(text, 2048, PlatTranslate(one), kept.c_str());
            said(std::to_string(std::string(one).size()), text);
        }
        PlatFormat16(text, 2048,
                     PlatTranslate("The %ls high scores were damaged; the copy saved before them "
                                   "was used (its newest scores may be missing)."),
                     medium.c_str());
        PlatFormat16(part, 1024,
                     PlatTranslate("The %ls high scores were damaged and went back to the first "
                                   "ones."),
                     PlatTranslate16In("difficulty", u"Hard"));
        PlatStrCat16(text, 2048, u" ");
        PlatStrCat16(text, 2048, part);
        PlatFormat16(part, 1024, PlatTranslate("The settings file as it was is kept as %ls."),
                     (folder + u"/current-user.reg.bad").c_str());
        PlatStrCat16(text, 2048, u" ");
        PlatStrCat16(text, 2048, part);
        said("high-scores", text);
        PlatFormat16(text, 2048,
                     PlatTranslate("The settings file %s is damaged: %d line(s) could not be read "
                                   "(the first is line %d)."),
                     reg.c_str(), 2, 14);
        PlatFormat16(part, 1024,
                     PlatTranslate("%d value(s) were taken from its previous copy %s, which may be "
                                   "older (the newest high scores or options may be missing); any "
                                   "others missing went back to their defaults."),
                     3, "current-user.reg.bak");
        PlatStrCat16(text, 2048, u" ");
        PlatStrCat16(text, 2048, part);
        PlatFormat16(part, 1024, PlatTranslate("The file as it was is kept as %s."),
                     "current-user.reg.bad");
        PlatStrCat16(text, 2048, u" ");
        PlatStrCat16(text, 2048, part);
        said("settings", text);
        PlatFormat16(text, 2048,
                     PlatTranslate("Pavonix cannot save anything (%ls: %ls). You can play, but "
                                   "your settings, high scores and games will not be kept."),
                     folder.c_str(), u"Permission denied");
        said("nothing-saved", text);
        PlatTestSetFailures(PLAT_FAIL_START_VIEWER);
        box("no-browser");
        PlatStartProcess(u"peghelp.exe", u"file:pavonix.htm");
        PlatTestSetFailures(0);
        box("build-details");
        QVShowBuildDetails("Jan  1 2027", "12:00:00");
        box("assertion");
        QVReportAssertion("zel/tracker/player.cpp", 123, "row < 64");
        TestGive(r, "wait 200\n" + Shot("name-dialog") + "key escape\n");
        KGLDoEnterHighscore(0, 6000, 0);
        // The menus, then the dialogs: Options with each list dropped.
        PlatRect game{}, tools{};
        PlatMenuBarGetButtonRect(g_qvAppGlobals.menuBar, APP_CMD_GAME_MENU, &game);
        PlatMenuBarGetButtonRect(g_qvAppGlobals.menuBar, APP_CMD_TOOLS_MENU, &tools);
        auto tap = [](const PlatRect& b) {
            return "tap " + std::to_string(b.x + b.w / 2) + " " +
                   std::to_string(b.y + b.h / 2 - 26) + "\n";
        };
        TestGive(r, "wait 200\n" + tap(game) + "wait 200\n" + Shot("game-menu") +
                        "tap 120 100\nwait 200\n" + tap(tools) + "wait 200\n" + Shot("tools-menu") +
                        "tap 120 100\nwait 200\nctrl A\nwait 200\n" + Shot("about-intro") +
                        "key right\nwait 100\n" + Shot("about-support") + "key right\nwait 100\n" +
                        Shot("about-credits") +
                        "key enter\nwait 200\nmenu Tools Options\nwait 200\n" + Shot("options") +
                        "key ~\nkey space\nwait 100\n" + Shot("options-shading") +
                        "key escape\nkey tab\nkey space\nwait 100\n" + Shot("options-stylus") +
                        "key escape\nkey tab\nkey space\nwait 100\n" + Shot("options-colours") +
                        "key escape\nkey tab\nkey space\nwait 100\n" + Shot("options-language") +
                        "key escape\ntap 225 -13\nwait 200\nmenu Tools \"Sound Settings...\"\n"
                        "wait 200\n" +
                        Shot("sound-settings") + "tap 225 -13\nwait 200\n" +
                        "menu Game \"Daily Challenge...\"\nwait 200\n" + Shot("daily") +
                        "tap 225 -13\nwait 200\nmenu Tools \"Statistics...\"\nwait 200\n" +
                        Shot("statistics") + "tap 225 -13\nwait 200\nquit\n");
    };
    PlatTestSetOwnerName("Łucja Żółkiewska-Brandão");
    ASSERT_EQ(TestRunGame(run, home, "wait 100000000\n"), 0);
    PlatTestSetOwnerName(nullptr);
    for (const char* name : {"box-1000", "box-7006", "box-save-1", "box-no-browser", "name-dialog",
                             "game-menu", "tools-menu", "about-credits", "options-language",
                             "sound-settings", "daily", "statistics"}) {
        int w, h;
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(TestReadPng(dir + "/" + name + ".png", &w, &h, &rgb)) << name;
    }
    for (const std::string& f : g_seen.faults)
        ADD_FAILURE() << f;
}

// The note F12 puts over the navigation bar, naming a pictures folder as long as a player's:
// on one line inside the strip, clear of its ends.
std::vector<uint16_t> g_notePicture;

void KeepNote(const uint16_t* pixels) {
    const uint16_t* screen = PlatComposeScreen();
    bool white = true, barAsComposed = true;
    for (int i = 0; i < PLAT_SCREEN_WIDTH * PLAT_NAV_BAR_HEIGHT; i++) {
        white = white && pixels[i] == 0xFFFF;
        barAsComposed = barAsComposed && pixels[i] == screen[i];
    }
    if (!white && !barAsComposed && g_notePicture.empty())
        g_notePicture.assign(pixels, pixels + PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT);
}

TEST_P(Translations, TheScreenshotsNoteFits) {
    TestStartPlatform();
    PlatSetLanguage(PlatSystemLanguage());
    std::string home = TestTempDir(), config = TestTempDir();
    const char* oldHome = std::getenv("HOME");
    std::string keptHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_PICTURES_DIR", (home + "/Afbeeldingen").c_str(), 1);
    PlatBackend recorded = g_platHeadlessBackend;
    recorded.present = KeepNote;
    PlatProgramInfo info = *PlatGetProgramInfo();
    info.screenshotNoteId = APP_STR_SCREENSHOT_SAVED;
    PlatTestUseBackend(&recorded, &info, PlatGetOptions());
    PlatWindow main = TestCreateMainWindow();
    ASSERT_NE(main, 0);
    PlatSetTimer(main, 1, 10);
    g_notePicture.clear();
    TestRunScript("wait 100\nkey f12\nwait 2000\nquit\n");
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_CONFIG_HOME");
    if (oldHome)
        setenv("HOME", keptHome.c_str(), 1);
    else
        unsetenv("HOME");
    char16_t format[128];
    ASSERT_GT(PlatLoadString(APP_STR_SCREENSHOT_SAVED, format, 128), 0);
    std::u16string note(format);
    note.replace(note.find(u"%s"), 2, u"~/Afbeeldingen/Pavonix");
    const PlatRect strip{4, 0, PLAT_SCREEN_WIDTH - 8, PLAT_NAV_BAR_HEIGHT - 1};
    bool drawn = false;
    for (const auto& [text, box] : g_seen.loose) {
        if (text != note) continue;
        drawn = true;
        if (!Inside(box, strip) || box.h > PLAT_NAV_BAR_HEIGHT)
            Fault("runs out of the note's strip (" + Describe(strip) + ")", text.c_str(),
                  int(text.size()), box);
    }
    EXPECT_TRUE(drawn) << Narrow(note.c_str());
    ASSERT_FALSE(g_notePicture.empty());
    EXPECT_TRUE(PlatHostWritePng565((dir + "/screenshot-note.png").c_str(), g_notePicture.data(),
                                    PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT, PLAT_SCREEN_WIDTH));
    for (const std::string& f : g_seen.faults)
        ADD_FAILURE() << f;
}

// Every text of the language's resources and catalog: the strings, the dialogs' titles and
// controls, the menus, the messages.
std::vector<std::u16string> TextsOf(const PlatResource* table, uint32_t count) {
    std::vector<std::u16string> texts;
    char16_t buf[1024];
    for (uint32_t i = 0; i < count; ++i) {
        const PlatResource& r = table[i];
        PlatResReader rd = PlatResReaderOf(r.data, r.size);
        if (r.type == PLAT_RT_STRING) {
            texts.emplace_back(reinterpret_cast<const char16_t*>(r.data), r.size / 2);
        } else if (r.type == PLAT_RT_DIALOG) {
            PlatResU32(&rd);
            for (int k = 0; k < 4; ++k)
                PlatResU16(&rd);
            PlatResText(&rd, buf, 1024);
            texts.push_back(buf);
            for (int n = PlatResU16(&rd); n > 0 && rd.ok; --n) {
                uint16_t kind = PlatResU16(&rd);
                for (int k = 0; k < 5; ++k)
                    PlatResU16(&rd);
                PlatResU32(&rd);
                PlatResText(&rd, buf, 1024);
                if (kind != PLAT_CTL_ICON) texts.push_back(buf);
            }
        } else if (r.type == PLAT_RT_MENU) {
            for (int p = PlatResU16(&rd); p > 0 && rd.ok; --p) {
                PlatResText(&rd, buf, 1024);
                texts.push_back(buf);
                for (int n = PlatResU16(&rd); n > 0 && rd.ok; --n) {
                    PlatResU16(&rd);
                    PlatResU16(&rd);
                    PlatResText(&rd, buf, 1024);
                    texts.push_back(buf);
                }
            }
        } else if (r.type == PLAT_RT_CATALOG) {
            uint32_t n = PlatResU32(&rd);
            for (uint32_t k = 0; k < n && rd.ok; ++k) {
                PlatResU32(&rd);
                const char* text = reinterpret_cast<const char*>(r.data + PlatResU32(&rd));
                std::u16string wide(std::strlen(text) + 1, u'\0');
                wide.resize(PlatUtf8To16(&wide[0], wide.size(), text));
                texts.push_back(wide);
            }
        }
    }
    return texts;
}

TEST_P(Translations, EveryTextHasItsLettersInTheGamesFaces) {
    TestStartPlatform();
    const PlatResource* table = g_pavonixResources;
    uint32_t count = g_pavonixResourceCount;
    for (uint32_t i = 0; i < g_pavonixLanguageCount; ++i)
        if (GetParam() == g_pavonixLanguages[i]->code) {
            table = g_pavonixLanguages[i]->table;
            count = g_pavonixLanguages[i]->count;
        }
    std::vector<std::u16string> texts = TextsOf(table, count);
    EXPECT_GT(texts.size(), GetParam() == "en" ? 60u : 20u);
    std::set<char16_t> missing;
    for (const std::u16string& t : texts)
        for (char16_t c : t)
            for (bool bold : {false, true})
                if (c >= 0x20 && !PlatTestFontHasGlyph(14, bold, c)) missing.insert(c);
    for (char16_t c : missing)
        ADD_FAILURE() << GetParam() << ": no glyph for U+" << std::hex << int(c);
}

// Under the "C" locale the program with its languages draws every frame of the replays as the
// program without them does: English is the program's own resources, untouched.
TEST(TranslationsInEnglish, TheCLocaleDrawsEveryFrameOfTheReplaysAsBefore) {
    const std::string replays = std::string(PAVONIX_SOURCE_DIR) + "/tests/replay/";
    for (const char* name : {"tutorial", "medium-pause"}) {
        SCOPED_TRACE(name);
        std::vector<uint64_t> frames[2];
        for (int languages = 0; languages < 2; ++languages) {
            unsetenv("LC_ALL");
            setenv("LANG", "C", 1);
            TestUseLanguages(languages == 1);
            GameRun run;
            run.onFrame = [&](GameRun&, int32_t) {
                const uint16_t* screen = PlatComposeScreen();
                uint64_t h = 1469598103934665603ull;
                for (int i = 0; i < PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT; ++i)
                    h = (h ^ screen[i]) * 1099511628211ull;
                frames[languages].push_back(h);
            };
            ASSERT_EQ(TestRunGame(run, TestTempDir(), TestReadFile(replays + name + ".txt")), 0);
        }
        TestUseLanguages(false);
        setenv("LC_ALL", "C", 1);
        EXPECT_GT(frames[0].size(), 100u);
        EXPECT_TRUE(frames[0] == frames[1]) << frames[0].size() << " and " << frames[1].size();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, Translations, ::testing::ValuesIn(Languages()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

} // namespace
