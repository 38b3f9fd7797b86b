// The options dialog: whether pieces are shaded, and how the stylus moves them.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"
#include "resources/pavonix_ids.h"

// The dialog APP_OPTIONS_DIALOG has four lists: APP_OPTIONS_SHADING, "On" (0) and "Off" (1),
// for shadingOff; APP_OPTIONS_STYLUS, "Tap and Drag" (0) and "Tap and Drop" (1), for
// stylusMode; APP_OPTIONS_COLOURS, "Standard" (0) and "Colour-blind" (1), for colourBlind;
// APP_OPTIONS_LANGUAGE, the system's language (0), then English and the program's other
// languages by their own names, for the language chosen (app/language.h).

// Shows the options over the main window; closing it applies the choices. The main window
// has the activation and the focus again afterwards.
void AppShowOptions(void);
bool AppOptionsDialogProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);
