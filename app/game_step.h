// The game's frame step: one frame of game logic while a game is played, by the level's phase.
#pragma once

// One frame of game logic, before the frame is drawn.
void AppGameStep(void);
