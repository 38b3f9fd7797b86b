// The keys of a dialog made of buttons, for the keyboard and the gamepad alike (its d-pad
// comes as the arrows, its A as Enter): the arrows go from button to button as Tab and
// Shift+Tab do, and Enter presses the button with the focus as Space does.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"

// Called first by such a dialog's procedure; true when it took the message.
bool AppButtonKeys(PlatWindow dialog, uint32_t message, uintptr_t wparam);
