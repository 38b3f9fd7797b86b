// The daily challenge: Game > Daily Challenge. One board and piece sequence for everyone on a
// UTC date (the random numbers start from the date), at Medium whatever difficulty the player
// chose; the first attempt of the day played to its end counts in the challenge's own table
// (app/daily_table.h), later ones are practice. Its dialog shows the day, the streak and the
// table, starts the day's game, and copies the day's result to the clipboard as a line to
// share.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"

struct AppGameHold;

// The menu command. Outside a game: the daily dialog. In a game: started at once after the
// player agrees to give the game up.
void AppDailyCommand(bool inGame, AppGameHold* hold);
// Starts today's game now.
void AppStartDailyGame(void);
// At the end of a daily game (the state that offers a high score): the dialog with what the
// game came to. True when the game was a daily one (it makes no entry in the high scores).
bool AppDailyOfferResult(void);
// The dialog's procedure (template APP_DAILY_DIALOG).
bool AppDailyDialogProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);
