// Vertical sliders: a channel and a thumb. The stylus drags the thumb or pages beside it; the
// up and down keys move a line, left and right a page. The program sets the range and the
// position and reads the position.
#include "platform/plat_dialog.h"
#include "platform/shell/controls/controls_internal.h"

// Keeps a position within a range, draws it as a thumb on a channel, and turns stylus and key
// input into position changes that the dialog hears about. The input handlers pass through Move,
// which clamps, redraws and sends the scroll message. The program's setters only clamp and redraw,
// so setting a range or position from code sends no scroll message. The drag offset stored when
// the stylus goes down decides what the later move and up handlers do.
enum { THUMB_H = 11, THUMB_MAX_W = 22 };

struct SliderState {
    // rangeMin never exceeds rangeMax, and pos is kept between them by SetPosition.
    int rangeMin, rangeMax, pos;
    int dragOffset; // where on the thumb the stylus took it; -1 when paging beside it
};

static SliderState* State(PlatControl* c) {
    return PlatControlState<SliderState>(c);
}
static const SliderState* State(const PlatControl* c) {
    return PlatControlState<SliderState>(c);
}

// Sets only the fields whose start value is not zero. The range start and the position are not
// written here; ReadTemplate clears the control before its init.
static void InitSlider(PlatControl* c) {
    State(c)->rangeMax = 100;
    State(c)->dragOffset = -1;
}

// How many pixels the thumb's top can move, leaving one pixel free at each end: a height of 113
// gives 113 - 11 - 2 = 100. It is at least 1 because PositionAt divides by it.
static int Travel(const PlatControl* c) {
    int t = c->rect.h - THUMB_H - 2;
    return t > 1 ? t : 1;
}

static PlatRect ThumbRect(const PlatControl* c) {
    const SliderState* st = State(c);
    int w = c->rect.w - 4 < THUMB_MAX_W ? c->rect.w - 4 : THUMB_MAX_W;
    int span = st->rangeMax - st->rangeMin;
    // Scales the position to pixels: in a range of 0 to 100 with a travel of 200, position 25 lies
    // 25 * 200 / 100 = 50 pixels down. The product is 64-bit so that a wide range cannot overflow
    // it, and an empty range puts the thumb at the top instead of dividing by zero.
    int offset = span > 0 ? int(int64_t(st->pos - st->rangeMin) * Travel(c) / span) : 0;
    return PlatRect{c->rect.x + (c->rect.w - w) / 2, c->rect.y + 1 + offset, w, THUMB_H};
}

static void SetPosition(PlatControl* c, int pos) {
    SliderState* st = State(c);
    st->pos = pos < st->rangeMin ? st->rangeMin : pos > st->rangeMax ? st->rangeMax : pos;
}

// The position whose thumb top lies at y (dialog pixels), rounded to the nearest.
static int PositionAt(const PlatControl* c, int thumbTop) {
    int span = State(c)->rangeMax - State(c)->rangeMin;
    int offset = thumbTop - c->rect.y - 1;
    // A stylus dragged past either end holds the thumb at that end.
    if (offset < 0) offset = 0;
    if (offset > Travel(c)) offset = Travel(c);
    int travel = Travel(c);
    // Adding half the travel before dividing rounds to the nearest position. With a span of 10 and
    // a travel of 100, offset 34 gives 390 / 100 = 3 and offset 37 gives 420 / 100 = 4.
    return State(c)->rangeMin + int((int64_t(offset) * span + travel / 2) / travel);
}

// A line is 1/32 of the range, so 3 for 0 to 100. It is at least 1, or a short range could not be
// moved by key.
static int LineSize(const PlatControl* c) {
    int s = (State(c)->rangeMax - State(c)->rangeMin) / 32;
    return s > 0 ? s : 1;
}

// A page is 1/8 of the range, so 12 for 0 to 100, and also at least 1.
static int PageSize(const PlatControl* c) {
    int s = (State(c)->rangeMax - State(c)->rangeMin) / 8;
    return s > 0 ? s : 1;
}

static void PaintSlider(PlatSurface s, const PlatControl* c, bool focused, bool cues) {
    int cx = c->rect.x + c->rect.w / 2;
    // The channel runs from the thumb's middle at its highest place to its middle at its lowest,
    // so its length equals the travel.
    int top = c->rect.y + 1 + THUMB_H / 2, h = Travel(c);
    bool dim = (c->style & PLAT_SLS_DIMMED) != 0;
    PlatUiFill(s, cx - 2, top, 4, h + 1, PLAT_UI_FIELD);
    PlatUiFrame(s, PlatRect{cx - 2, top, 4, h + 1}, PLAT_UI_SHADOW);
    PlatUiFill(s, cx - 1, top + 1, 1, h - 1, dim ? PLAT_UI_SHADOW : PLAT_UI_GOLD_DEEP);
    PlatRect t = ThumbRect(c);
    // Paging also sets pressed, so the offset is needed to light the thumb only while it is held.
    bool dragging = c->pressed && State(c)->dragOffset >= 0;
    PlatUiFill(s, t.x, t.y, t.w, t.h, dragging ? PLAT_UI_HIGHLIGHT : PLAT_UI_FACE);
    PlatUiFill(s, t.x + 1, t.y + 1, t.w - 2, 1, dragging ? PLAT_UI_GOLD_LIGHT : PLAT_UI_BUTTON_TOP);
    PlatUiFrame(s, t, dim ? PLAT_UI_DIM_TEXT : PlatControlInk(c));
    PlatColor mark = dragging ? PLAT_UI_GOLD_LIGHT : dim ? PLAT_UI_DIM_TEXT : PLAT_UI_GOLD;
    PlatUiFill(s, t.x + 3, t.y + t.h / 2, t.w - 6, 1, mark);
    if (focused && cues) PlatUiFocusFrame(s, c->rect);
}

// Moves the slider to pos and tells the dialog when it moved (or always, for a page or a key).
static void Move(PlatDialogRec* d, PlatControl* c, int pos, uint32_t code, bool always) {
    // The comparison uses the clamped position, so dragging on beyond an end sends nothing more,
    // while a page or key at the end still reports the unchanged position.
    int old = State(c)->pos;
    SetPosition(c, pos);
    PlatDialogRedraw(d);
    if (always || State(c)->pos != old) PlatDialogScroll(d, c, code, State(c)->pos);
}

static bool StylusDown(PlatDialogRec* d, PlatControl* c, int, int y) {
    PlatRect t = ThumbRect(c);
    c->pressed = true;
    if (y >= t.y && y < t.y + t.h) {
        // Remembering the grip keeps the thumb from jumping: taken at y 46 with its top at 40, the
        // offset is 6, and moving to y 60 puts the top at 54.
        State(c)->dragOffset = y - t.y;
    } else {
        // Beside the thumb: a page towards the stylus.
        State(c)->dragOffset = -1;
        bool up = y < t.y;
        Move(d, c, State(c)->pos + (up ? -PageSize(c) : PageSize(c)),
             up ? PLAT_SL_PAGEUP : PLAT_SL_PAGEDOWN, true);
    }
    // Makes OnStylusDown capture the stylus, so that the moves and the release come here even
    // outside the control.
    return true;
}

static void StylusMove(PlatDialogRec* d, PlatControl* c, int, int y) {
    int drag = State(c)->dragOffset;
    if (drag >= 0) Move(d, c, PositionAt(c, y - drag), PLAT_SL_THUMBTRACK, false);
}

static void StylusUp(PlatDialogRec* d, PlatControl* c, int, int) {
    // Read before the offset is reset below, since only a drag reports a final thumb position. The
    // end of tracking is reported after it, for drags and pages alike.
    bool dragged = State(c)->dragOffset >= 0;
    c->pressed = false;
    State(c)->dragOffset = -1;
    PlatDialogRedraw(d);
    if (dragged) PlatDialogScroll(d, c, PLAT_SL_THUMBPOSITION, State(c)->pos);
    PlatDialogScroll(d, c, PLAT_SL_ENDTRACK, State(c)->pos);
}

// Works out an unclamped target and leaves the limits to Move. A key it does not know returns
// false, which lets the dialog handle Tab, Enter and Escape.
static bool Key(PlatDialogRec* d, PlatControl* c, uint32_t key) {
    int pos, now = State(c)->pos;
    uint32_t code;
    switch (key) {
    case PLAT_KEY_UP:
        pos = now - LineSize(c), code = PLAT_SL_LINEUP;
        break;
    case PLAT_KEY_DOWN:
        pos = now + LineSize(c), code = PLAT_SL_LINEDOWN;
        break;
    case PLAT_KEY_LEFT:
        pos = now - PageSize(c), code = PLAT_SL_PAGEUP;
        break;
    case PLAT_KEY_RIGHT:
        pos = now + PageSize(c), code = PLAT_SL_PAGEDOWN;
        break;
    default:
        return false;
    }
    Move(d, c, pos, code, true);
    // A key press is a complete movement, so the end of tracking follows at once.
    PlatDialogScroll(d, c, PLAT_SL_ENDTRACK, State(c)->pos);
    return true;
}

extern const PlatControlKind g_platSliderControl = {
    true, InitSlider, PaintSlider, StylusDown, StylusMove, StylusUp,
    Key,  nullptr,    nullptr,     nullptr,    nullptr,    nullptr,
};

bool PlatSliderSetRange(PlatWindow dialog, int id, int min, int max) {
    PlatControl* c = PlatDialogControlOfKind(dialog, id, PLAT_CTL_SLIDER);
    if (!c) return false;
    // The bounds may be given in either order; the smaller becomes the start.
    State(c)->rangeMin = min < max ? min : max;
    State(c)->rangeMax = min < max ? max : min;
    // Pulls the old position into the new range: 80 becomes 50 when the range shrinks to 0 to 50.
    SetPosition(c, State(c)->pos);
    return PlatDialogChanged(dialog);
}

bool PlatSliderSetPos(PlatWindow dialog, int id, int pos) {
    PlatControl* c = PlatDialogControlOfKind(dialog, id, PLAT_CTL_SLIDER);
    if (!c) return false;
    SetPosition(c, pos);
    return PlatDialogChanged(dialog);
}

// Returns 0 when there is no such slider, which looks the same as a real position of 0.
int PlatSliderGetPos(PlatWindow dialog, int id) {
    const PlatControl* c = PlatDialogControlOfKind(dialog, id, PLAT_CTL_SLIDER);
    return c ? State(c)->pos : 0;
}
