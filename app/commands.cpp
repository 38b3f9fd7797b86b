// The game's commands: the image buttons of the menu bar, and what every command of the menus,
// buttons and accelerators does to the game.
#include "app/commands.h"

#include <cstring>

#include "app/autosave.h"
#include "app/bar.h"
#include "app/daily.h"
#include "app/dialogs/about.h"
#include "app/dialogs/options.h"
#include "app/dialogs/statistics.h"
#include "app/level.h"
#include "app/player_record.h"
#include "app/replay_points.h"
#include "app/replay_store.h"
#include "app/shading.h"
#include "app/states.h"
#include "platform/plat_menubar.h"
#include "platform/plat_process.h"
#include "platform/plat_window.h"
#include "resources/pavonix_ids.h"
#include "zel/audio/music.h"
#include "zel/audio/sound_buffer.h"
#include "zel/audio/sound_effects.h"
#include "zel/audio/sound_settings.h"
#include "zel/core/messages.h"
#include "zel/core/qv_app.h"
#include "zel/core/services.h"
#include "zel/core/state.h"
#include "zel/graphics/dirty_grid.h"
#include "zel/store/kgl_highscore.h"
#include "zel/store/settings.h"

AppMenuBar g_appMenuBar;

void AppSetupMenuBar(PlatWindow menuBar) {
    g_appMenuBar.bar = menuBar;
    int first = PlatMenuBarAddBitmap(menuBar, APP_MENU_BAR_BITMAP, APP_BAR_IMAGES);
    g_appMenuBar.firstImage = first > 0 ? first : 0;
    PlatMenuBarButton separator{0, 0, PLAT_MBB_SEPARATOR};
    PlatMenuBarInsertButton(menuBar, 3, &separator);
    const struct {
        int image;
        uint16_t command;
    } buttons[] = {{APP_BAR_IMAGE_MUSIC, APP_CMD_MUSIC_BUTTON},
                   {APP_BAR_IMAGE_EFFECTS, APP_CMD_EFFECTS_BUTTON},
                   {APP_BAR_IMAGE_PAUSE, APP_CMD_PAUSE_BUTTON},
                   {APP_BAR_IMAGE_ABANDON, APP_CMD_ABANDON}};
    for (int i = 0; i < 4; ++i) {
        PlatMenuBarButton b{g_appMenuBar.firstImage + buttons[i].image, buttons[i].command,
                            PLAT_MBB_ENABLED};
        PlatMenuBarInsertButton(menuBar, 4 + i, &b);
    }
    AppUpdateCommandButtons();
}

void AppShowCommandButtonImages(int pauseImage, int effectsImage, int musicImage) {
    PlatWindow bar = g_appMenuBar.bar;
    int first = g_appMenuBar.firstImage;
    PlatMenuBarSetButtonImage(bar, APP_CMD_PAUSE_BUTTON, first + pauseImage);
    PlatMenuBarSetButtonImage(bar, APP_CMD_EFFECTS_BUTTON, first + effectsImage);
    PlatMenuBarSetButtonImage(bar, APP_CMD_MUSIC_BUTTON, first + musicImage);
}

void AppToggleMute(void) {
    // Both go off while either is on; both come back on together.
    bool anyOn = QVGetSoundEffectMode() != QV_EFFECTS_OFF || !QVIsMusicMuted();
    QVSetSoundEffectMode(anyOn ? QV_EFFECTS_OFF : QV_EFFECTS_ON);
    QVSetMusicMuted(anyOn);
    AppUpdateCommandButtons();
}

void AppUpdateCommandButtons(void) {
    AppCommandButtons& b = g_appMenuBar.shown;
    b.pauseImage =
        QVGetCurrentState() == APP_STATE_PAUSED ? APP_BAR_IMAGE_PAUSED : APP_BAR_IMAGE_PAUSE;
    b.effectsImage = QVGetSoundEffectMode() == QV_EFFECTS_OFF ? APP_BAR_IMAGE_EFFECTS_OFF
                                                              : APP_BAR_IMAGE_EFFECTS;
    b.musicImage = g_qvSettings.musicMuted ? APP_BAR_IMAGE_MUSIC_OFF : APP_BAR_IMAGE_MUSIC;
    AppShowCommandButtonImages(b.pauseImage, b.effectsImage, b.musicImage);
}

static void StartHelp(void) {
    // The help viewer starts on its own; when it cannot, the platform says where the help
    // page is, so the game has nothing more to do.
    PlatStartProcess(u"peghelp.exe", u"file:pavonix.htm");
}

void AppGameMenuOpening(void) {
    // A menu opening over the board pauses the game; AppTogglePause acts only in play.
    if (QVGetCurrentState() != APP_STATE_PAUSED) AppTogglePause();
}

void AppGameHelp(void) {
    AppGameHold hold = AppHoldGame(); // the box about the help page may open over play
    if (!AppReplayPlaying()) StartHelp();
    AppReleaseGame(&hold);
}

// The tables reset (after the player said yes) take the entries' replays with them.
static void AppResetHighscores(void) {
    uint32_t before[APP_DIFFICULTIES][APP_TABLE_ENTRIES] = {};
    auto scores = [](uint32_t out[APP_DIFFICULTIES][APP_TABLE_ENTRIES]) {
        for (int t = 0; t < APP_DIFFICULTIES; t++)
            if (const HighscoreTable* table = KGLGetHighscoreTable(int16_t(t)))
                for (int i = 0; i < APP_TABLE_ENTRIES && i < table->entryCount; i++)
                    out[t][i] = table->entries[i].score;
    };
    scores(before);
    KGLDoResetHighscore();
    uint32_t after[APP_DIFFICULTIES][APP_TABLE_ENTRIES] = {};
    scores(after);
    if (std::memcmp(before, after, sizeof before) != 0) AppForgetEntryReplays();
}

// Runs one command; true when it counts as handled. The hold keeps the game still while the
// command's box or dialog is open. A replay played again gives the game what the command did
// to it, and nothing outside the game: no dialog, no setting, no other program.
static bool RunCommand(uint16_t command, bool inGame, AppGameHold* hold) {
    bool live = !AppReplayPlaying();
    switch (command) {
    case APP_CMD_NEW_GAME:
        if (!inGame) {
            QVRequestState(APP_STATE_PLAYING);
            QVSuspendScreen(false);
            AppNewGame(false);
            return true;
        }
        if (AppReplayAsk(APP_MSG_START_NEW_GAME) == 0) {
            AppReleaseGame(hold); // the new game's clocks start now
            AppNewGame(false);
        }
        return false;
    case APP_CMD_PAUSE_BUTTON:
        if (inGame) {
            AppTogglePause();
            AppUpdateCommandButtons();
        } else if (live) {
            QVShowMessage(APP_MSG_PAUSE_OUTSIDE_GAME); // no text: nothing is shown
        }
        QVSuspendScreen(false);
        return true;
    case APP_CMD_ABANDON:
        if (inGame) {
            if (AppConfirmAbandon()) QVRequestState(APP_STATE_HIGHSCORES);
        } else if (live) {
            QVShowMessage(APP_MSG_ABANDON_OUTSIDE_GAME);
        }
        QVSuspendScreen(false);
        return true;
    case APP_CMD_RESET_HIGHSCORES:
        if (live) AppResetHighscores();
        QVSuspendScreen(false);
        return true;
    case APP_CMD_OPTIONS:
        if (!AppReplayOptions()) AppShowOptions();
        // The frame's legend follows the gems the dialog may have changed.
        AppUpdateGameFrame();
        QVSuspendScreen(false);
        return true;
    case APP_CMD_INSTRUCTIONS:
        if (live) StartHelp();
        QVSuspendScreen(false);
        return true;
    case APP_CMD_ABOUT:
        if (live) AppShowAbout();
        return true;
    case APP_CMD_SHOW_HIGHSCORES:
        if (!inGame) {
            QVSuspendScreen(false);
            QVRequestState(APP_STATE_HIGHSCORES);
        } else if (live) {
            QVShowMessage(APP_MSG_SCORES_DURING_GAME);
        }
        return false;
    case APP_CMD_DAILY:
        AppDailyCommand(inGame, hold);
        QVSuspendScreen(false);
        return true;
    case APP_CMD_STATISTICS:
        if (live) AppShowStatistics();
        QVSuspendScreen(false);
        return true;
    case APP_CMD_EXIT:
        // The program stops at once: the game and the framework are saved and shut down.
        if (live) PlatSendMessage(QVGetMainWindow(), PLAT_MSG_CLOSE, 0, 0);
        QVSuspendScreen(false);
        return true;
    case APP_CMD_EFFECTS_BUTTON:
        if (live)
            QVSetSoundEffectMode(QVGetSoundEffectMode() == QV_EFFECTS_OFF ? QV_EFFECTS_ON
                                                                          : QV_EFFECTS_OFF);
        AppUpdateCommandButtons();
        QVSuspendScreen(false);
        return false;
    case APP_CMD_SOUND_SETTINGS:
        // The oldest generation has no music to set.
        if (live && QVGetPlatformVersion() == QV_PLATFORM_OLDEST)
            QVShowMessage(APP_MSG_NO_MUSIC_SETTINGS);
        else if (live)
            QVShowSoundSettings(APP_SOUND_TEST);
        return true;
    case APP_CMD_BUILD_DETAILS:
        if (live) QVShowBuildDetails(__DATE__, __TIME__);
        return false;
    case APP_CMD_MUSIC_BUTTON:
        if (live) QVSetMusicMuted(!QVIsMusicMuted());
        AppUpdateCommandButtons();
        return false;
    default:
        return false; // APP_CMD_GAME_MENU and APP_CMD_TOOLS_MENU only open their popups
    }
}

bool AppGameCommand(uint16_t command) {
    QVClearSoundBuffer();
    AppGameHold hold = AppHoldGame();
    bool handled = RunCommand(command, AppIsInGame(QVGetCurrentState()), &hold);
    AppReleaseGame(&hold);
    // Whatever the command did (a box, a dialog over the board), the whole screen is drawn
    // again, the blank cells' shading with it.
    KGLSetFullRedraw();
    AppRecomputeShadeTiles();
    return handled;
}
