// The game's commands: the menu bar's image buttons, the commands of the menus, buttons and
// accelerators, and the messages the game looks at before the framework.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"
#include "resources/pavonix_ids.h"

// The commands (APP_CMD_...) are named in the resource script, with the menus that hold them.

// The images of the menu bar's strip, in its order: each toggle button shows its plain image,
// or the red one while what it switches is stopped.
enum {
    APP_BAR_IMAGE_PAUSE = 0,
    APP_BAR_IMAGE_PAUSED = 1,
    APP_BAR_IMAGE_EFFECTS = 2,
    APP_BAR_IMAGE_EFFECTS_OFF = 3,
    APP_BAR_IMAGE_ABANDON = 4,
    APP_BAR_IMAGE_HELP = 5,
    APP_BAR_IMAGE_MUSIC = 6,
    APP_BAR_IMAGE_MUSIC_OFF = 7,
    APP_BAR_IMAGES = 8,
};

// The images the three toggle buttons of the menu bar show (APP_BAR_IMAGE_...).
struct AppCommandButtons {
    int pauseImage;   // APP_CMD_PAUSE_BUTTON
    int effectsImage; // APP_CMD_EFFECTS_BUTTON
    int musicImage;   // APP_CMD_MUSIC_BUTTON
};

// The menu bar the buttons were added to, where the menu bar bitmap's images start in its
// list, and what its toggle buttons show.
struct AppMenuBar {
    PlatWindow bar;
    int firstImage;
    AppCommandButtons shown;
};
extern AppMenuBar g_appMenuBar;

// Adds the separator and the music, effects, pause and abandon buttons to the menu bar
// (the setupMenuBar hook).
void AppSetupMenuBar(PlatWindow menuBar);
// Shows the images of the three toggle buttons (strip images 0 to 7) on the menu bar.
void AppShowCommandButtonImages(int pauseImage, int effectsImage, int musicImage);

// Shows what the toggle buttons stand for now: paused, effects off, music off.
void AppUpdateCommandButtons(void);
// The M key: music and sound effects off together, or on together, as the bar's buttons show.
void AppToggleMute(void);

// What a command and the menu and help keys do to the game itself, without their recording
// and the watching of a replay around it: a replay played again goes through these.
bool AppGameCommand(uint16_t command);
void AppGameMenuOpening(void);
void AppGameHelp(void);
