// The autoplayer: the game playing itself, from what a player sees (the board, the pieces, the
// bar) and with the stylus as a player holds it. The platform says when it is on (a demo, or a
// headless script's autoplay command); the first input of the player's turns it off.
#pragma once

#include <cstdint>

// A move: the piece covering one cell, to the slot with its box's top-left on another.
struct AppMove {
    int8_t fromRow, fromColumn;
    int8_t toRow, toColumn;
};

// Chooses the next move on the board as it stands; false when no move is worth making.
typedef bool (*AppMoveChooser)(AppMove* move);

enum AppAutoplayGesture : uint8_t {
    APP_GESTURE_NONE,   // no piece in hand
    APP_GESTURE_LIFTED, // the piece was pressed on (and dragged); it is set down next frame
};

struct AppAutoplay {
    AppMoveChooser chooser; // null: AppChooseMove; the benchmark puts other players here
    AppAutoplayGesture gesture;
    AppMove move;            // the move in hand
    uint32_t nextMoveTime;   // centiseconds: no move before then
    int32_t seenState;       // the state the off-board taps count their wait from
    uint32_t seenStateSince; // centiseconds
};
extern AppAutoplay g_appAutoplay;

enum {
    // A move every 0.3 seconds, a quick player's pace, and a screen left after two seconds.
    APP_AUTOPLAY_MOVE_PACE = 30,
    APP_AUTOPLAY_SCREEN_WAIT = 200,
};

// The best move: the one that lifts the blank cells at or below the bar highest (above the
// bar, where they cost nothing), weighing each blank cell by its row; ties go to the piece of
// more cells, which scores more. A move that would leave the blank cells no better is never
// chosen.
bool AppChooseMove(AppMove* move);
// Whether the move can be made on the board as it stands: the piece exists, the target is a
// slot the game offers it (where it fits once lifted, among the first hundred) and not its
// own place.
bool AppMoveIsLegal(const AppMove& move);

// One frame of the autoplayer, at the end of every frame: presses, drags and taps posted to
// the main window as the stylus would send them. A move begun is finished even when the
// player has just taken over.
void AppAutoplayFrame(void);
// At every timer message of the main window, frames or none: a box or dialog in front is
// answered with its OK after a while.
void AppAutoplayTimer(void);
