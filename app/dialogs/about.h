// The about box: the program's icon, its name and version, and three tabbed pages of text.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"
#include "resources/pavonix_ids.h"

// The dialog APP_ABOUT_DIALOG: the tab strip APP_ABOUT_TABS, and APP_ABOUT_PAGE, the text of
// the selected page.

// Shows the about box over the main window; returns when it closes.
void AppShowAbout(void);
// Fills the page text with page 0 (Intro), 1 (Support) or 2 (Credits), its addresses filled
// in; the first two are centred, the credits left-aligned.
void AppShowAboutPage(PlatWindow dialog, int page);
bool AppAboutDialogProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);
