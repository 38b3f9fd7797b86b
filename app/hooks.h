// The framework's hooks into the game (declared in zel/shell/app_hooks.h): each input of the
// program is recorded into the replay of the game in progress (app/replay.h), given to the
// strip of a replay being watched (app/watch.h), or given to the game (app/play.h).
#pragma once

#include "app/play.h"
