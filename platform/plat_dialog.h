// Dialogs from the templates in the program's resources, their controls, the shell's
// full-screen dialogs with the Done button, and the soft input panel.
//
// A dialog is a window over its owner; its controls live inside it and are addressed by their
// ids. Dialog pixels are the dialog window's own, origin at its top left. PlatDialogBox runs
// the dialog modally: the owner is disabled while it is open (and enabled again before it
// goes), and every message of the program keeps being dispatched meanwhile, so the main
// window's timers keep running.
#pragma once

#include "platform/plat_types.h"
#include "platform/plat_window.h"
#include "platform/resource_formats.h"

// Messages a dialog procedure receives besides the ordinary window messages.
enum : uint32_t {
    // The dialog and its controls exist, nothing is shown yet. lparam: the value given to
    // PlatDialogBox. A procedure that handles it gets the focus put on its first control that
    // takes one.
    PLAT_MSG_INITDIALOG = 272,
    // A control's notification other than a command. lparam: const PlatNotify*.
    PLAT_MSG_NOTIFY = 78,
    // A slider moved. wparam: low 16 bits a PLAT_SL_* code, high 16 bits the position (signed);
    // lparam: the slider's id.
    PLAT_MSG_VSCROLL = 277,
};
// PLAT_MSG_COMMAND from a control: wparam low 16 bits its id, high 16 bits a PLAT_NC_* code.
// The Done button of the navigation bar sends PLAT_ID_OK with code 0.
enum : uint32_t {
    PLAT_NC_CLICKED = 0,   // a button or radio button was tapped
    PLAT_NC_SELCHANGE = 1, // the user chose another item of a drop-down list
    PLAT_NC_CHANGE = 2,    // the text of an edit field changed
};
// PLAT_MSG_NOTIFY codes.
enum : uint32_t {
    PLAT_TCN_SELCHANGE = 1, // a tab strip's selection changed
};
struct PlatNotify {
    PlatWindow dialog;
    int id;
    uint32_t code;
};
// PLAT_MSG_VSCROLL codes. Dragging the thumb sends THUMBTRACK at every new position, then
// THUMBPOSITION and ENDTRACK when it is let go; a tap beside the thumb pages (PAGEUP, PAGEDOWN)
// and ends with ENDTRACK; keys send LINEUP, LINEDOWN, PAGEUP, PAGEDOWN, TOP and BOTTOM, each
// followed by ENDTRACK.
enum : uint32_t {
    PLAT_SL_LINEUP = 0,
    PLAT_SL_LINEDOWN = 1,
    PLAT_SL_PAGEUP = 2,
    PLAT_SL_PAGEDOWN = 3,
    PLAT_SL_THUMBPOSITION = 4,
    PLAT_SL_THUMBTRACK = 5,
    PLAT_SL_TOP = 6,
    PLAT_SL_BOTTOM = 7,
    PLAT_SL_ENDTRACK = 8,
};

// true when the procedure handled the message. Messages it leaves go to the platform, which
// handles the keyboard (Enter presses the default button, Escape the Cancel button or, in a
// dialog without one, the Done button; Tab moves the focus), painting and the controls.
typedef bool (*PlatDialogProc)(PlatWindow dialog, uint32_t message, uintptr_t wparam,
                               intptr_t lparam);

// Runs dialog template templateId modally over owner with proc; returns the result given to
// PlatEndDialog, or -1 when there is no such template or the dialog cannot be made. A request
// to close the program first gives the procedure PLAT_MSG_CLOSE (it may end the dialog as it
// sees fit), then ends the dialog with PLAT_ID_CANCEL if it is still open.
int PlatDialogBox(int templateId, PlatWindow owner, PlatDialogProc proc, intptr_t param);
// Closes every box and dialog open (innermost first), as a request to close the program does;
// their modal loops end as soon as they run again. False when none was open.
bool PlatCloseModals(void);
// Ends a dialog: PlatDialogBox returns result once the procedure has returned.
void PlatEndDialog(PlatWindow dialog, int result);

// The shell's set-up of a dialog (any combination).
enum : uint32_t {
    PLAT_SHIDI_DONEBUTTON = 0x0001, // the navigation bar shows "ok" while the dialog is in front
    PLAT_SHIDI_FULLSCREEN = 0x0002, // the dialog covers the screen between the two bars
    PLAT_SHIDI_SIZEDLG = 0x0004,    // the same, for a dialog that keeps its other styles
};
bool PlatShellInitDialog(PlatWindow dialog, uint32_t flags);

// --- controls, by id -----------------------------------------------------------------------

bool PlatHasDlgItem(PlatWindow dialog, int id);
bool PlatSetDlgItemText(PlatWindow dialog, int id, const char16_t* text);
// Copies the control's text (cut to cap - 1 characters); returns its length.
size_t PlatGetDlgItemText(PlatWindow dialog, int id, char16_t* buf, size_t cap);
bool PlatEnableDlgItem(PlatWindow dialog, int id, bool enable);
// Where the control lies, in dialog pixels.
bool PlatGetDlgItemRect(PlatWindow dialog, int id, PlatRect* rect);
// Style bits of a control: the template's PLAT_CTS_* and the text alignment below.
enum : uint32_t {
    PLAT_SS_CENTER = 0x0100,  // static text: centred lines
    PLAT_SS_RIGHT = 0x0200,   // static text: right-aligned lines
    PLAT_SLS_DIMMED = 0x0400, // slider: drawn faint, for a setting switched off; it still moves
};
uint32_t PlatGetDlgItemStyle(PlatWindow dialog, int id);
bool PlatSetDlgItemStyle(PlatWindow dialog, int id, uint32_t style);

// Radio buttons (and check state in general). PlatCheckRadioButton checks checkId and clears
// every other radio button whose id lies between firstId and lastId.
bool PlatCheckRadioButton(PlatWindow dialog, int firstId, int lastId, int checkId);
bool PlatIsDlgItemChecked(PlatWindow dialog, int id);

// Vertical sliders: the minimum is at the top. The position is kept within the range.
bool PlatSliderSetRange(PlatWindow dialog, int id, int min, int max);
bool PlatSliderSetPos(PlatWindow dialog, int id, int pos);
int PlatSliderGetPos(PlatWindow dialog, int id);

// Drop-down lists: items in the order added; -1 for no selection (or a failure).
int PlatListAddItem(PlatWindow dialog, int id, const char16_t* text);
bool PlatListSetSelection(PlatWindow dialog, int id, int index);
int PlatListGetSelection(PlatWindow dialog, int id);
// Whether the list of a drop-down control is dropped down.
bool PlatListIsDropped(PlatWindow dialog, int id);

// Tab strips: text-only tabs inserted at a position (0 .. count); the first one inserted is
// selected. Returns the tab's position, -1 on failure.
int PlatTabInsertItem(PlatWindow dialog, int id, int position, const char16_t* text);
int PlatTabGetSelection(PlatWindow dialog, int id);

// Capitalising edit fields: how typed letters are made upper case.
enum { PLAT_CAPS_NONE = 0, PLAT_CAPS_ALL_WORDS = 1 };
bool PlatEditSetCapitalise(PlatWindow dialog, int id, int mode);
// An edit field that holds at most chars characters (0: as many as it can). A character typed
// beyond them is refused and the field flashes; a longer text set into it keeps its start.
bool PlatEditSetLimit(PlatWindow dialog, int id, int chars);
// Whether the field is flashing to show a refused character.
bool PlatEditIsFlashing(PlatWindow dialog, int id);

// --- the soft input panel ------------------------------------------------------------------

// An on-screen keyboard above the menu bar. Its keys type into the window with the input
// focus, as the host keyboard does. Raised for a window, it is lowered when that window goes.
// Where the player types on a physical keyboard (PlatInputUsesTouch) a window's request only
// keeps it ready: it comes up at the first touch, or by its menu bar button.
void PlatShowInputPanel(PlatWindow forWindow, bool show);
bool PlatIsInputPanelShown(void);
// The top of the input panel in device pixels while it is shown, else the menu bar's top.
int PlatInputPanelTop(void);
// Where a key of the panel lies, in device pixels (for tests): the key that types c, or one of
// PLAT_KEY_BACK, PLAT_KEY_ENTER, PLAT_KEY_SPACE, or PLAT_SIP_SHIFT.
enum { PLAT_SIP_SHIFT = 0x10 };
bool PlatInputPanelKeyRect(uint32_t key, char16_t c, PlatRect* rect);
