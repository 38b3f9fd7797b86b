// The top floor of the framework: the program entry, the main window's procedure, and the
// start and stop of every floor below.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"

struct QVAppHooks;

// The program entry: (instance, show command) -> exit code, running the game whose hooks are
// given (none: a framework without a game).
int QVProgramEntry(PlatInstance instance, int showCommand, const QVAppHooks* hooks);
// The main window's procedure. Each message reads one time (QVGetTime, latched around it).
intptr_t QVWindowProc(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// How many messages of the main window are being handled: 1 in a message the loop gave, more
// in one that a box or dialog's loop gave meanwhile, 0 outside any.
int QVMessageDepth(void);

int16_t QVStartApplication(void);
void QVStopApplication(void);
void QVReportStartError(int16_t status);

// The private message that closes the program like the close message does.
enum { QV_MSG_CLOSE_PROGRAM = 1023 };
