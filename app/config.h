// The game as the framework sees it: the table of hooks the program hands to QVProgramEntry.
#pragma once

#include "zel/core/app_hooks.h"

extern const QVAppHooks g_appHooks;
