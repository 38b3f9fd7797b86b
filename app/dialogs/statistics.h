// Tools > Statistics: the player's record (app/player_record.h) as a screen: games, time
// played, best score and stage and the average score for each difficulty, the daily streak,
// and the last 30 games' scores as a chart in the game's colours.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"

void AppShowStatistics(void);
bool AppStatisticsDialogProc(PlatWindow dialog, uint32_t message, uintptr_t wparam,
                             intptr_t lparam);
// The chart drawn for the dialog: 32-bit RGBA pixels after a 4-byte size, as a picture
// resource is (its size in bytes).
enum { APP_CHART_WIDTH = 226, APP_CHART_HEIGHT = 90 };
uint32_t AppDrawScoreChart(uint8_t* picture, uint32_t cap);
