// The options dialog: whether pieces are shaded, and how the stylus moves them.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"

enum {
    APP_OPTIONS_DIALOG = 300,
    APP_OPTIONS_SHADING = 320, // "On" (0), "Off" (1): shadingOff
    APP_OPTIONS_STYLUS = 321,  // "Tap and Drag" (0), "Tap and Drop" (1): stylusMode
};

// Shows the options over the main window; closing it applies the choices. The main window
// has the activation and the focus again afterwards.
void AppShowOptions(void);
bool AppOptionsDialogProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);
