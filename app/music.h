// The game's music: the module loaded and started at start-up, and restarted at the order
// position a state asks for (the title theme at 0, the theme for play at 22, the second theme
// for play, which Medium and Hard games take, at 60).
#pragma once

#include <cstdint>

enum {
    APP_MUSIC_OTHER_ORDER = 0,
    APP_MUSIC_PLAYING_ORDER = 22,
    APP_MUSIC_PLAYING_HARDER_ORDER = 60,
};

// Loads "pavonix-music.s3m" and, unless it was not found, attaches it and starts it at the
// stored order position.
void AppStartMusic(void);
// Restarts the music at an order position (when there is music).
void AppRestartMusic(int16_t position);
