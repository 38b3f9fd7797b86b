// The menu bar at the bottom of the screen: text buttons that open popup menus, and image
// buttons.
#pragma once

#include "platform/plat_types.h"

// Creates the menu bar of window from menu bar resource id (its buttons and the menu whose
// popups they open). Returns the menu bar window, or 0 (PlatGetLastError tells why).
PlatWindow PlatCreateMenuBar(PlatWindow window, int menuBarId);
