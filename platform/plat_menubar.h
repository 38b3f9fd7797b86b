// The menu bar at the bottom of the screen: text buttons that open the popups of a menu
// upward, and image buttons from a bitmap strip.
//
// Before a popup opens, its owner window receives PLAT_MSG_MENU_OPENING (wparam: the popup's
// index); choosing an item posts PLAT_MSG_COMMAND with the item's command to the owner, as do
// the image buttons. While the owner is disabled (a dialog or box is open over it) the bar
// shows no buttons, only the input panel's button.
#pragma once

#include "platform/plat_types.h"

// Creates the menu bar of window from menu bar resource id (its buttons and the menu whose
// popups they open), hidden, along the bottom of the screen. Returns the menu bar window, or 0
// (PlatGetLastError tells why).
PlatWindow PlatCreateMenuBar(PlatWindow window, int menuBarId);

// Adds the images of bitmap resource bitmapId, a strip of imageCount images side by side, to
// the bar's image list. Returns the index the strip's first image has in the list, or -1.
int PlatMenuBarAddBitmap(PlatWindow bar, int bitmapId, int imageCount);

enum : uint16_t {
    PLAT_MBB_ENABLED = 0x0001,
    PLAT_MBB_SEPARATOR = 0x0002, // a gap between buttons; image and command are not used
};
struct PlatMenuBarButton {
    int image; // index in the image list
    uint16_t command;
    uint16_t flags; // PLAT_MBB_*
};
// Takes the text buttons' texts and the popups' labels again from the resources the bar was
// made from (another language is shown), and lays the buttons out again.
bool PlatMenuBarReloadTexts(PlatWindow bar);
// Inserts an image button (sized to its image, no text) before position; a position past
// the last button appends. False when the bar is full.
bool PlatMenuBarInsertButton(PlatWindow bar, int position, const PlatMenuBarButton* button);
// Changes the image of the button with this command; the bar is redrawn at once.
bool PlatMenuBarSetButtonImage(PlatWindow bar, uint16_t command, int image);
// The image of the button with this command, -1 when there is none.
int PlatMenuBarGetButtonImage(PlatWindow bar, uint16_t command);
// Where the button with this command lies, in device pixels; false when there is none.
bool PlatMenuBarGetButtonRect(PlatWindow bar, uint16_t command, PlatRect* rect);
int PlatMenuBarButtonCount(PlatWindow bar);

// The popup open on the screen, -1 when none is.
int PlatMenuBarOpenPopup(PlatWindow bar);
