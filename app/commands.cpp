// The game's commands: the image buttons of the menu bar, every command of the menus, buttons
// and accelerators, and the messages the game looks at before the framework does.
#include "app/commands.h"

#include "app/autoplay.h"
#include "app/autosave.h"
#include "app/bar.h"
#include "app/dialogs/about.h"
#include "app/dialogs/options.h"
#include "app/drop_preview.h"
#include "app/keyboard.h"
#include "app/level.h"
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

void AppOnMessage(PlatWindow, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (message == PLAT_MSG_MENU_OPENING) {
        // A menu opening over the board pauses the game; AppTogglePause acts only in play.
        if (QVGetCurrentState() != APP_STATE_PAUSED) AppTogglePause();
    } else if (message == PLAT_MSG_HELP) {
        AppGameHold hold = AppHoldGame(); // the box about the help page may open over play
        StartHelp();
        AppReleaseGame(&hold);
    } else if (message == PLAT_MSG_TIMER) {
        AppAutoplayTimer();
    } else if (message == PLAT_MSG_KEYDOWN) {
        AppKeyboardKey(uint32_t(wparam), uint32_t(lparam));
    } else if (message == PLAT_MSG_STYLUS_DOWN || message == PLAT_MSG_STYLUS_UP ||
               (message == PLAT_MSG_STYLUS_MOVE && (wparam & PLAT_MK_LBUTTON))) {
        AppKeyboardSawStylus(wparam);
    } else if (message == PLAT_MSG_STYLUS_MOVE) {
        // The button is up: a mouse hovers, which the stylus of the handheld could not.
        AppDropPreviewHover(PLAT_POINT_X(lparam), PLAT_POINT_Y(lparam));
    }
}

// Runs one command; true when it counts as handled. The hold keeps the game still while the
// command's box or dialog is open.
static bool RunCommand(uint16_t command, bool inGame, AppGameHold* hold) {
    switch (command) {
    case APP_CMD_NEW_GAME:
        if (!inGame) {
            QVRequestState(APP_STATE_PLAYING);
            QVSuspendScreen(false);
            AppNewGame(false);
            return true;
        }
        if (QVShowMessage(APP_MSG_START_NEW_GAME) == 0) {
            AppReleaseGame(hold); // the new game's clocks start now
            AppNewGame(false);
        }
        return false;
    case APP_CMD_PAUSE_BUTTON:
        if (inGame) {
            AppTogglePause();
            AppUpdateCommandButtons();
        } else {
            QVShowMessage(APP_MSG_PAUSE_OUTSIDE_GAME); // no text: nothing is shown
        }
        QVSuspendScreen(false);
        return true;
    case APP_CMD_ABANDON:
        if (inGame) {
            if (AppConfirmAbandon()) QVRequestState(APP_STATE_HIGHSCORES);
        } else {
            QVShowMessage(APP_MSG_ABANDON_OUTSIDE_GAME);
        }
        QVSuspendScreen(false);
        return true;
    case APP_CMD_RESET_HIGHSCORES:
        KGLDoResetHighscore();
        QVSuspendScreen(false);
        return true;
    case APP_CMD_OPTIONS:
        AppShowOptions();
        // The frame's legend follows the gems the dialog may have changed.
        AppUpdateGameFrame();
        QVSuspendScreen(false);
        return true;
    case APP_CMD_INSTRUCTIONS:
        StartHelp();
        QVSuspendScreen(false);
        return true;
    case APP_CMD_ABOUT:
        AppShowAbout();
        return true;
    case APP_CMD_SHOW_HIGHSCORES:
        if (!inGame) {
            QVSuspendScreen(false);
            QVRequestState(APP_STATE_HIGHSCORES);
        } else {
            QVShowMessage(APP_MSG_SCORES_DURING_GAME);
        }
        return false;
    case APP_CMD_EXIT:
        // The program stops at once: the game and the framework are saved and shut down.
        PlatSendMessage(QVGetMainWindow(), PLAT_MSG_CLOSE, 0, 0);
        QVSuspendScreen(false);
        return true;
    case APP_CMD_EFFECTS_BUTTON:
        QVSetSoundEffectMode(QVGetSoundEffectMode() == QV_EFFECTS_OFF ? QV_EFFECTS_ON
                                                                      : QV_EFFECTS_OFF);
        AppUpdateCommandButtons();
        QVSuspendScreen(false);
        return false;
    case APP_CMD_SOUND_SETTINGS:
        // The oldest generation has no music to set.
        if (QVGetPlatformVersion() == QV_PLATFORM_OLDEST)
            QVShowMessage(APP_MSG_NO_MUSIC_SETTINGS);
        else
            QVShowSoundSettings(APP_SOUND_TEST);
        return true;
    case APP_CMD_BUILD_DETAILS:
        QVShowBuildDetails(__DATE__, __TIME__);
        return false;
    case APP_CMD_MUSIC_BUTTON:
        QVSetMusicMuted(!QVIsMusicMuted());
        AppUpdateCommandButtons();
        return false;
    default:
        return false; // APP_CMD_GAME_MENU and APP_CMD_TOOLS_MENU only open their popups
    }
}

bool AppOnCommand(uint16_t command) {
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
