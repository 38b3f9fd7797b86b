// The table of the game's records.
#include "app/records.h"

#include <cstring>

#include "app/autoplay.h"
#include "app/bar.h"
#include "app/board.h"
#include "app/buttons.h"
#include "app/commands.h"
#include "app/daily_table.h"
#include "app/drop_preview.h"
#include "app/extra_tables.h"
#include "app/game_record.h"
#include "app/hooks.h"
#include "app/keyboard.h"
#include "app/level.h"
#include "app/player_record.h"
#include "app/replay.h"
#include "app/replay_player.h"
#include "app/replay_points.h"
#include "app/replay_store.h"
#include "app/saved_state.h"
#include "app/score_focus.h"
#include "app/screens.h"
#include "app/shading.h"
#include "app/states.h"
#include "app/tutorial.h"
#include "app/watch.h"

// Lists the game's global records with their sizes and the way each is put back, and resets them
// in one pass. The loop goes through the table from top to bottom, so the order of the entries is
// the order of the resets. Entries made with this macro are overwritten byte by byte, with the
// defaults' image or with zeros, so a record that holds memory must not use it: its pointer would
// be lost unfreed.
#define APP_RECORD(r, defaults)                                                                    \
    { &r, sizeof r, defaults, nullptr, #r }
// Also serves a record whose starting image is neither zero nor a constant: the player's record
// owns no memory, but its empty form carries a magic, a version, a size and a first replay number.
#define APP_OWNING_RECORD(r, reset)                                                                \
    { &r, sizeof r, nullptr, reset, #r }

const AppRecord g_appRecords[] = {
    APP_RECORD(g_game, nullptr),
    APP_RECORD(g_appPrefs, &kAppDefaultPrefs),
    APP_RECORD(g_appSavedState, nullptr),
    APP_RECORD(g_appBoard, nullptr),
    APP_RECORD(g_appLevel, nullptr),
    APP_RECORD(g_appStateTiming, nullptr),
    APP_RECORD(g_appGameFrame, nullptr), // which picture plane 3 holds
    APP_RECORD(g_appBar, nullptr),
    APP_RECORD(g_appTutorial, nullptr),
    APP_RECORD(g_appButtons, nullptr),
    APP_RECORD(g_appDrawList, nullptr),
    APP_RECORD(g_appBoardLayer, nullptr),
    APP_RECORD(g_appMenuBar, nullptr),
    APP_RECORD(g_appExtraTables, nullptr),
    APP_RECORD(g_appFrameWatcher, nullptr),
    APP_RECORD(g_appAutoplay, nullptr),
    APP_RECORD(g_appKeyboard, nullptr),
    APP_RECORD(g_appDropPreview, nullptr),
    APP_RECORD(g_appTopLine, nullptr),
    APP_RECORD(g_appShadingMemo, nullptr),
    APP_RECORD(g_appReplayHooks, nullptr),
    APP_RECORD(g_appDaily, nullptr),
    APP_RECORD(g_appScoreFocus, nullptr),
    APP_RECORD(g_appReplayWrites, nullptr),
    APP_OWNING_RECORD(g_appPlayerRecord, AppSetEmptyPlayerRecord),
    // The watch gives the game's records back and the player lets its file go before the
    // recorder frees its own.
    APP_OWNING_RECORD(g_appWatch, AppResetWatch),
    APP_OWNING_RECORD(g_appPlayer, AppResetPlayer),
    APP_OWNING_RECORD(g_appRecorder, AppResetRecorder),
};
// Taken from the table itself, since the header declares the array without its length.
const int g_appRecordCount = int(sizeof g_appRecords / sizeof g_appRecords[0]);

void AppResetGame(void) {
    for (int i = 0; i < g_appRecordCount; i++) {
        const AppRecord& r = g_appRecords[i];
        // A reset function comes before any defaults, and must leave the whole record in its
        // starting state, as nothing is written over it afterwards.
        if (r.reset)
            r.reset();
        else if (r.defaults)
            memcpy(r.record, r.defaults, r.size);
        else
            memset(r.record, 0, r.size);
    }
}
