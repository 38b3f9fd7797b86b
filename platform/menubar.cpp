// The menu bar.
#include "platform/plat_menubar.h"
#include "platform/plat_system.h"

// No menu bar can be made yet: the program runs without one, as it does whenever the
// platform cannot make it.
PlatWindow PlatCreateMenuBar(PlatWindow, int) {
    PlatSetLastError(120); // not supported
    return 0;
}
