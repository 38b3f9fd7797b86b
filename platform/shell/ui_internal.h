// What the platform's user-interface modules share: the look (colours, fonts,
// frames, buttons, icons, images from resources), the dialog and control records, and the
// hooks between the menu bar, the dialogs and the input panel. Not for zel/ or app/.
#pragma once

#include "platform/plat_dialog.h"
#include "platform/platform_internal.h"

// --- the look ------------------------------------------------------------------------------

// Every colour the platform's windows are drawn in, by what it colours: the game's jewel box
// at night, indigo and plum faces with gold frames and lettering and light text.
constexpr PlatColor PLAT_UI_PANEL = 0x1C1648;        // dialogs, boxes, menus: deep indigo
constexpr PlatColor PLAT_UI_TEXT = 0xF2EBDA;         // text on them: warm ivory
constexpr PlatColor PLAT_UI_GOLD = 0xE3B54E;         // frames, rules, captions, the focus ring
constexpr PlatColor PLAT_UI_GOLD_DEEP = 0x96702A;    // the shaded side of gold
constexpr PlatColor PLAT_UI_GOLD_LIGHT = 0xFFE7A6;   // the lit side of gold
constexpr PlatColor PLAT_UI_DIM_TEXT = 0x827AAA;     // disabled text
constexpr PlatColor PLAT_UI_FIELD = 0x0C0A26;        // edit fields, lists, slider channels, keys
constexpr PlatColor PLAT_UI_FACE = 0x3A2A6C;         // unselected tabs, slider thumbs
constexpr PlatColor PLAT_UI_SHADOW = 0x5C5092;       // separator and channel lines, key edges
constexpr PlatColor PLAT_UI_HIGHLIGHT = 0x7C2C74;    // selected list and menu items: plum
constexpr PlatColor PLAT_UI_TITLE_TOP = 0x5C2C7C;    // title strips run from this plum ...
constexpr PlatColor PLAT_UI_TITLE_BOTTOM = 0x2C1854; // ... down to this one
constexpr PlatColor PLAT_UI_BUTTON_TOP = 0x4E3A8E;   // push buttons' faces, top to bottom
constexpr PlatColor PLAT_UI_BUTTON_BOTTOM = 0x2A1C5C;
constexpr PlatColor PLAT_UI_BAR_TOP = 0x2E2468; // the menu and navigation bars
constexpr PlatColor PLAT_UI_BAR_BOTTOM = 0x120C32;
constexpr PlatColor PLAT_UI_BAR_PRESSED = 0x6C2E7E;
constexpr PlatColor PLAT_UI_BAR_RULE = 0x6A5AA8; // the bar's top line and button separators
constexpr PlatColor PLAT_UI_BAR_DIM = 0x7A70A8;  // a disabled bar button's text
constexpr PlatColor PLAT_UI_FLASH = 0x8A5A16;    // an edit field refusing a character
constexpr PlatColor PLAT_UI_SCREEN = 0x0C0A26;   // the screen where no window lies

// The dialogs' and menus' text: Tahoma with a 13-pixel cell.
enum { PLAT_UI_FONT_HEIGHT = 13 };
PlatFont PlatUiFont(bool bold);

void PlatUiFill(PlatSurface s, int x, int y, int w, int h, PlatColor c);
// A one-pixel outline just inside r.
void PlatUiFrame(PlatSurface s, const PlatRect& r, PlatColor c);
// A dotted gold outline just inside r: the keyboard focus.
void PlatUiFocusFrame(PlatSurface s, const PlatRect& r);
// A vertical run of colour from top to bottom over r.
void PlatUiGradient(PlatSurface s, const PlatRect& r, PlatColor top, PlatColor bottom);
// Blends c into one pixel with coverage a (0..255); points outside the surface are skipped.
void PlatUiBlend(PlatSurface s, int x, int y, PlatColor c, unsigned a);
// A disc (or, with ring > 0, a ring that wide) with smoothed edges, centre and radius in
// pixels (the centre may fall between pixels).
void PlatUiDisc(PlatSurface s, double cx, double cy, double r, PlatColor c, double ring = 0);
// Text in r with the flags of PlatDrawText, clipped to r.
void PlatUiText(PlatSurface s, const PlatRect& r, const char16_t* text, PlatColor c, uint32_t flags,
                bool bold = false);
int PlatUiTextWidth(const char16_t* text, bool bold = false);
// A push button: a plum face under a gold rounded outline with light lettering; pressed, the
// face turns gold and the label dark. The default button has a second outline.
void PlatUiPushButton(PlatSurface s, const PlatRect& r, const char16_t* label, bool pressed,
                      bool isDefault, bool enabled);
// A small filled triangle pointing down (drop-down arrows), centred in r.
void PlatUiDownArrow(PlatSurface s, const PlatRect& r, PlatColor c);
// The message box icons (PLAT_MB_ICON...), size x size pixels at (x, y).
void PlatUiBoxIcon(PlatSurface s, uint32_t icon, int x, int y, int size);
// Draws part of a bitmap or icon resource (RGBA) with its transparency at (dx, dy). False when
// the resource is missing or too small for the part.
bool PlatUiDrawImage(PlatSurface s, uint32_t type, int id, int srcX, int srcY, int w, int h, int dx,
                     int dy);
// Width and height of a bitmap or icon resource; false when there is none.
bool PlatUiImageSize(uint32_t type, int id, int* w, int* h);

// --- dialogs and controls ------------------------------------------------------------------

enum { PLAT_MAX_DIALOGS = 4, PLAT_MAX_CONTROLS = 32, PLAT_MAX_ITEMS = 16 };
enum { PLAT_CONTROL_TEXT = 512, PLAT_ITEM_TEXT = 64 };
// Room for the state of any kind of control (the largest: a list's items).
enum { PLAT_CONTROL_STATE_BYTES = PLAT_MAX_ITEMS * PLAT_ITEM_TEXT * 2 + 16 };

// A control of a dialog: what every kind has, and the room for its kind's own state, which
// only its kind's file (platform/shell/controls/) reads.
struct alignas(8) PlatControl {
    uint16_t kind;  // PLAT_CTL_*
    int id;         // -1: none
    PlatRect rect;  // dialog pixels
    uint32_t style; // PLAT_CTS_* and PLAT_SS_*
    char16_t text[PLAT_CONTROL_TEXT];
    bool pressed; // held down under the stylus
    alignas(8) unsigned char state[PLAT_CONTROL_STATE_BYTES];
};

struct PlatDialogRec {
    bool used;
    PlatWindow window;
    PlatWindow owner;
    PlatDialogProc proc;
    bool ownerWasEnabled;
    bool done;
    int result;
    int controlCount;
    PlatControl controls[PLAT_MAX_CONTROLS];
    int focus;         // control index with the keyboard focus, -1 none
    int captured;      // control index following the stylus, -1 none
    bool keyboardCues; // the keyboard has been used: show where the focus is
};

PlatDialogRec* PlatDialogRecord(PlatWindow dialog);
// The control of the dialog whose id is id (and, with a kind, of that kind), or null.
PlatControl* PlatDialogControl(PlatWindow dialog, int id);
PlatControl* PlatDialogControlOfKind(PlatWindow dialog, int id, uint16_t kind);
// Shows at once a change the program made to the dialog's controls; true.
bool PlatDialogChanged(PlatWindow dialog);
// Redraws the dialog's surface from its controls.
void PlatDialogRedraw(PlatDialogRec* d);
// Notifications from a control to the dialog procedure.
void PlatDialogCommand(PlatDialogRec* d, const PlatControl* c, uint32_t code);
// A slider's move, with its position.
void PlatDialogScroll(PlatDialogRec* d, const PlatControl* c, uint32_t code, int pos);
void PlatDialogNotify(PlatDialogRec* d, const PlatControl* c, uint32_t code);

// controls.cpp and controls/: each kind's drawing and input. Stylus points are dialog pixels.
// Gives a control read from its template (kind, id, place, style and text, the rest zero) its
// kind's defaults; false for a kind that does not exist.
bool PlatControlInit(PlatControl* c);
void PlatControlPaint(PlatSurface s, const PlatControl* c, bool focused, bool cues);
bool PlatControlTakesFocus(const PlatControl* c);
// Whether a stylus press on the control is the control's (text and icons let it through).
bool PlatControlTakesStylus(const PlatControl* c);
// Stylus down on the control: true when it follows the stylus until it is lifted.
bool PlatControlStylusDown(PlatDialogRec* d, PlatControl* c, int x, int y);
void PlatControlStylusMove(PlatDialogRec* d, PlatControl* c, int x, int y);
void PlatControlStylusUp(PlatDialogRec* d, PlatControl* c, int x, int y);
// Keys and characters for the focused control; true when the control used them.
bool PlatControlKey(PlatDialogRec* d, PlatControl* c, uint32_t key, uint32_t mods);
bool PlatControlChar(PlatDialogRec* d, PlatControl* c, char16_t ch);
void PlatControlSetText(PlatControl* c, const char16_t* text);
// A timer of the dialog's window: true when one of its controls took it.
bool PlatControlsTimer(PlatDialogRec* d, uintptr_t id);
// The control loses the focus, or its dialog ends.
void PlatControlRelease(PlatDialogRec* d, PlatControl* c);

// --- hooks between the modules -------------------------------------------------------------

// A window's enabled state changed: menu bars owned by it show their buttons or go blank.
void PlatMenuBarOwnerChanged(PlatWindow owner);
// A window goes away: the input panel raised for it is lowered.
void PlatInputPanelWindowGone(PlatWindow window);
// The menu bar's button: the panel up for forWindow, or down, whatever the input.
void PlatToggleInputPanel(PlatWindow forWindow);

void PlatResetMenuBars(void);
void PlatResetDialogs(void);
void PlatResetDropList(void);
void PlatResetInputPanel(void);
void PlatResetScreenshotOverlay(void);
