// The game's commands: the menu bar's image buttons, the commands of the menus, buttons and
// accelerators, and the messages the game looks at before the framework.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"

enum : uint16_t {
    APP_CMD_NEW_GAME = 1800,
    APP_CMD_PAUSE_BUTTON = 1801,
    APP_CMD_ABANDON = 1802,
    APP_CMD_RESET_HIGHSCORES = 1804,
    APP_CMD_OPTIONS = 1805,
    APP_CMD_INSTRUCTIONS = 1808,
    APP_CMD_ABOUT = 1809,
    APP_CMD_SHOW_HIGHSCORES = 1811,
    APP_CMD_EXIT = 1816,
    APP_CMD_EFFECTS_BUTTON = 1817,
    APP_CMD_SOUND_SETTINGS = 1818,
    APP_CMD_BUILD_DETAILS = 1819,
    APP_CMD_MUSIC_BUTTON = 1820,
};

// The menu bar the buttons were added to, and where bitmap 199's images start in its list.
struct AppMenuBar {
    PlatWindow bar;
    int firstImage;
};
extern AppMenuBar g_appMenuBar;
void AppResetMenuBar(void);

// Adds the separator and the music, effects, pause and abandon buttons to the menu bar
// (the framework's menu bar set-up callback).
void AppSetupMenuBar(PlatWindow menuBar);
// Shows the images of the three toggle buttons (strip images 0 to 7) on the menu bar.
void AppShowCommandButtonImages(int pauseImage, int effectsImage, int musicImage);
