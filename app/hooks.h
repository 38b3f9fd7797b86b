// The framework's hooks into the game (declared in zel/core/app_hooks.h), and what the tests
// and replays watch them through.
#pragma once

#include <cstdint>

// Watches the game frame by frame: called at the end of every frame with the state adopted
// in it (0 when none). The program sets none; the tests and the replays record through it.
typedef void (*AppFrameWatcher)(int32_t newState);
extern AppFrameWatcher g_appFrameWatcher;
