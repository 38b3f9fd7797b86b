// Dialog templates, menus and menu bars (layouts in platform/resource_formats.h).
//
//   dialog NAME ID X Y W H ["title"] [fullscreen] [center] [modalframe]
//       KIND [NAME] ID X Y W H ["text"] [group] [tabstop] [uppercase] [disabled] [hidden]
//            [autoradio]
//   end
//     KIND: a word of the platform's list (platform/resource_formats.h): text ctext rtext
//     icon button defbutton radio combolist slider tab edit; an id of
//     -1 is a control nobody addresses; an icon's text is its icon resource id, the name of
//     an icon statement given earlier. Positions and sizes are dialog units. A control's NAME
//     names its id for the program.
//
//   menu NAME ID
//       popup "title"
//           item [NAME] COMMAND "label" [grayed]
//           separator
//   end
//
//   menubar NAME ID MENU
//       button [NAME] COMMAND STRING POPUP|none [dropdown] [enabled]
//   end
//     MENU and STRING are numbers or names given earlier; POPUP is the index of the menu's
//     popup that the button opens.
#include "tools/rescomp/rescomp.h"

#include "platform/plat_resources.h"
#include "platform/resource_formats.h"

namespace {

// Compiles the dialog, menu and menubar blocks of the script into binary resources. Each statement
// checks its opening line, then lets ReadBlock feed it the lines up to "end" through a lambda that
// validates a line and appends its record to a side buffer. Counts stand before the records they
// count, so the final data is put together after the block is complete and then handed to
// AddResource. Line handlers report plain messages, and ReadBlock adds the position while the
// reader is still on the faulty line. Names given inside a block enter the shared ResourceSet at
// once, so their order in the script matters.
struct Word {
    const char* word;
    uint32_t value;
};

// Values from this table and the next are combined with OR in ParseTail, so each has to be a flag
// that can stand beside the others.
const Word kControlStyles[] = {
    {"group", PLAT_CTS_GROUP},         {"tabstop", PLAT_CTS_TABSTOP},
    {"uppercase", PLAT_CTS_UPPERCASE}, {"disabled", PLAT_CTS_DISABLED},
    {"hidden", PLAT_CTS_HIDDEN},       {"autoradio", PLAT_CTS_AUTORADIO},
};
const Word kDialogStyles[] = {
    {"fullscreen", PLAT_DLG_FULLSCREEN},
    {"center", PLAT_DLG_CENTER},
    {"modalframe", PLAT_DLG_MODALFRAME},
};

// The array size is deduced from the argument, so these tables need no end marker, unlike
// g_statementKinds. Quoted tokens never match, which lets a label spell a style word, and *value
// is left alone when nothing is found.
template <size_t N> bool FindWord(const Word (&words)[N], const Token& t, uint32_t* value) {
    if (t.quoted) return false;
    for (const Word& w : words) {
        if (t.text == w.word) {
            *value = w.value;
            return true;
        }
    }
    return false;
}

// Four numbers from tokens[at]: x and y may be negative, width and height may not.
bool ParseRect(const std::vector<Token>& tokens, size_t at, long rect[4]) {
    if (tokens.size() < at + 4) return false;
    for (int k = 0; k < 4; ++k) {
        if (!ParseNumber(tokens[at + size_t(k)], &rect[k])) return false;
        // The limits are those of a signed 16-bit number, because the callers store the values
        // masked to 16 bits: -5 is written as 0xFFFB.
        long low = k < 2 ? -32768 : 0;
        if (rect[k] < low || rect[k] > 32767) return false;
    }
    return true;
}

// The optional text and the style words after a position: at most one quoted text (null
// when there is none).
bool ParseTail(const std::vector<Token>& tokens, size_t at, const Token** text, uint32_t* style,
               bool (*styleWord)(const Token&, uint32_t*), std::string* error) {
    *text = nullptr;
    for (size_t i = at; i < tokens.size(); ++i) {
        uint32_t v;
        if (tokens[i].quoted && !*text) {
            *text = &tokens[i];
        } else if (styleWord(tokens[i], &v)) {
            *style |= v;
        } else {
            *error = "unexpected '" + tokens[i].text + "'";
            return false;
        }
    }
    return true;
}

// The kind's word, from the platform's list of kinds.
bool ControlKind(const Token& t, uint32_t* kind) {
    if (t.quoted) return false;
    for (const PlatControlKindWord& w : kPlatControlKindWords) {
        if (t.text == w.word) {
            *kind = w.kind;
            return true;
        }
    }
    return false;
}

// This wrapper and the next give both tables one plain signature that ParseTail can take as a
// function pointer; FindWord itself has a different type for each table size.
bool ControlStyle(const Token& t, uint32_t* v) {
    return FindWord(kControlStyles, t, v);
}
bool DialogStyle(const Token& t, uint32_t* v) {
    return FindWord(kDialogStyles, t, v);
}

bool ParseControl(ScriptReader* reader, ResourceSet* set, const std::vector<Token>& line,
                  std::vector<uint8_t>* out, std::string* error) {
    uint32_t kind;
    long id, rect[4];
    if (!ControlKind(line[0], &kind)) {
        *error = "unknown control '" + line[0].text + "'";
        return false;
    }
    size_t at = 1;
    std::string message;
    if (!ParseNamedId(set, line, &at, -1, &id, &message)) {
        *error = "controls are: KIND [NAME] ID X Y W H [\"text\"] [styles]; " + message;
        return false;
    }
    if (!ParseRect(line, at, rect)) {
        *error = "controls are: KIND [NAME] ID X Y W H [\"text\"] [styles]";
        return false;
    }
    const Token* given;
    uint32_t style = 0;
    std::vector<Token> tail(line.begin() + long(at + 4), line.end());
    long icon;
    // The icon's id by its name, written where the program reads it: as the control's text.
    if (kind == PLAT_CTL_ICON && !tail.empty() && IsNameToken(tail[0]) &&
        FindName(*set, tail[0].text, &icon)) {
        tail[0].text = std::to_string(icon);
        tail[0].wide.assign(tail[0].text.begin(), tail[0].text.end());
        tail[0].quoted = true;
    }
    if (!ParseTail(tail, 0, &given, &style, ControlStyle, error)) return false;
    // An icon's text is the id of its picture, no words.
    std::u16string text;
    if (given)
        text = kind == PLAT_CTL_ICON
                   ? given->wide
                   : ShownText(reader, set, *given, "dialog " + reader->statementName);
    PutU16(out, kind);
    PutU16(out, uint32_t(id) & 0xFFFF);
    for (long v : rect)
        PutU16(out, uint32_t(v) & 0xFFFF);
    PutU32(out, style);
    PutText(out, text);
    return true;
}

// Reads the lines of a block up to "end", handing each to the line handler.
template <typename F>
bool ReadBlock(ScriptReader* reader, const char* what, std::string* error, F handleLine) {
    std::vector<Token> line;
    // Relies on error being empty on entry, as CompileScript arranges with a fresh message for
    // each statement. Otherwise running out of lines would look like a line that could not be
    // read.
    while (ReadStatement(reader, &line, error)) {
        if (IsWord(line[0], "end")) return true;
        std::string message;
        // The handler's message has no position yet. ScriptError adds it here, and CompileScript
        // then recognises the prefix and passes the message on unchanged.
        if (!handleLine(line, &message)) {
            *error = ScriptError(reader, message);
            return false;
        }
    }
    // An error from a line that could not be tokenised is kept; this message is for a script that
    // ran out before "end".
    if (error->empty()) *error = ScriptError(reader, std::string(what) + " without 'end'");
    return false;
}

} // namespace

bool DialogStatement(ScriptReader* reader, const std::vector<Token>& tokens, ResourceSet* set,
                     std::string* error) {
    long id, rect[4];
    if (!ParseId(tokens, 1, &id, error)) return false;
    if (!ParseRect(tokens, 2, rect)) {
        *error = "dialog needs an id, X Y W H in dialog units, a title and styles";
        return false;
    }
    const Token* given;
    uint32_t style = 0;
    if (!ParseTail(tokens, 6, &given, &style, DialogStyle, error)) return false;
    std::u16string title;
    if (given)
        title = ShownText(reader, set, *given, "the title of dialog " + reader->statementName);
    std::vector<uint8_t> controls;
    uint32_t count = 0;
    bool ok = ReadBlock(reader, "dialog", error,
                        [&](const std::vector<Token>& line, std::string* message) {
                            ++count;
                            return ParseControl(reader, set, line, &controls, message);
                        });
    if (!ok) return false;
    std::vector<uint8_t> data;
    PutU32(&data, style);
    for (long v : rect)
        PutU16(&data, uint32_t(v) & 0xFFFF);
    PutText(&data, title);
    PutU16(&data, count);
    data.insert(data.end(), controls.begin(), controls.end());
    return AddResource(set, PLAT_RT_DIALOG, int32_t(id), std::move(data), error);
}

bool MenuStatement(ScriptReader* reader, const std::vector<Token>& tokens, ResourceSet* set,
                   std::string* error) {
    long id;
    if (!ParseId(tokens, 1, &id, error)) return false;
    if (tokens.size() != 2) {
        *error = "menu takes only its id; popups and items follow on their own lines";
        return false;
    }
    struct Popup {
        std::u16string title;
        std::vector<uint8_t> items;
        uint32_t count;
    };
    std::vector<Popup> popups;
    bool ok =
        ReadBlock(reader, "menu", error, [&](const std::vector<Token>& line, std::string* message) {
            if (IsWord(line[0], "popup")) {
                if (line.size() != 2 || !line[1].quoted) {
                    *message = "popup needs one quoted title";
                    return false;
                }
                popups.push_back(Popup{
                    ShownText(reader, set, line[1], "a menu of " + reader->statementName), {}, 0});
                return true;
            }
            if (popups.empty()) {
                *message = "menu items belong to a popup";
                return false;
            }
            Popup& p = popups.back();
            if (IsWord(line[0], "separator") && line.size() == 1) {
                PutU16(&p.items, PLAT_MENU_SEPARATOR);
                PutU16(&p.items, 0);
                PutText(&p.items, u"");
            } else {
                long command;
                size_t at = 1;
                std::string why;
                if (!IsWord(line[0], "item") || !ParseNamedId(set, line, &at, 0, &command, &why) ||
                    at >= line.size() || !line[at].quoted ||
                    !(line.size() == at + 1 ||
                      (line.size() == at + 2 && IsWord(line[at + 1], "grayed")))) {
                    *message = "menu lines are: popup \"title\", item [NAME] COMMAND \"label\" "
                               "[grayed], separator";
                    if (!why.empty()) *message += "; " + why;
                    return false;
                }
                PutU16(&p.items, line.size() == at + 2 ? PLAT_MENU_GRAYED : 0);
                PutU16(&p.items, uint32_t(command));
                PutText(&p.items, ShownText(reader, set, line[at],
                                            "an item of menu " + reader->statementName));
            }
            ++p.count;
            return true;
        });
    if (!ok) return false;
    std::vector<uint8_t> data;
    PutU16(&data, uint32_t(popups.size()));
    for (const Popup& p : popups) {
        PutText(&data, p.title);
        PutU16(&data, p.count);
        data.insert(data.end(), p.items.begin(), p.items.end());
    }
    return AddResource(set, PLAT_RT_MENU, int32_t(id), std::move(data), error);
}

bool MenuBarStatement(ScriptReader* reader, const std::vector<Token>& tokens, ResourceSet* set,
                      std::string* error) {
    long id, menu;
    if (!ParseId(tokens, 1, &id, error)) return false;
    if (tokens.size() != 3) {
        *error = "menubar needs its id and the id of its menu";
        return false;
    }
    // A name must have been given earlier in the script. A plain number is checked for range, not
    // for whether such a menu exists.
    if (!ParseIdReference(*set, tokens[2], &menu, error)) return false;
    std::vector<uint8_t> buttons;
    uint32_t count = 0;
    bool ok = ReadBlock(
        reader, "menubar", error, [&](const std::vector<Token>& line, std::string* message) {
            // popup starts as 0xFFFF, the stored form of "none", and keeps that value when the
            // word is given.
            long command, text, popup = 0xFFFF;
            size_t at = 1;
            std::string why;
            // The size test comes before the reads of STRING and POPUP at at and at + 1. A
            // button's name is defined before STRING is looked up, so a line may use its own name
            // there. Index 0xFFFF is refused because it would read as "none".
            if (!IsWord(line[0], "button") || !ParseNamedId(set, line, &at, 0, &command, &why) ||
                line.size() < at + 2 || !ParseIdReference(*set, line[at], &text, &why) ||
                !(IsWord(line[at + 1], "none") ||
                  (ParseNumber(line[at + 1], &popup) && popup >= 0 && popup < 0xFFFF))) {
                *message = "menu bar lines are: button [NAME] COMMAND STRING POPUP|none "
                           "[dropdown] [enabled]";
                if (!why.empty()) *message += "; " + why;
                return false;
            }
            uint32_t flags = 0;
            // The remaining words may stand in any order, and repeating one changes nothing
            // because the flags are combined with OR.
            for (size_t i = at + 2; i < line.size(); ++i) {
                if (IsWord(line[i], "dropdown"))
                    flags |= PLAT_MENUBAR_DROPDOWN;
                else if (IsWord(line[i], "enabled"))
                    flags |= PLAT_MENUBAR_ENABLED;
                else {
                    *message = "unexpected '" + line[i].text + "'";
                    return false;
                }
            }
            // Each button is four 16-bit fields: command, string id, popup index, flags.
            PutU16(&buttons, uint32_t(command));
            PutU16(&buttons, uint32_t(text));
            PutU16(&buttons, uint32_t(popup));
            PutU16(&buttons, flags);
            ++count;
            return true;
        });
    if (!ok) return false;
    std::vector<uint8_t> data;
    // The menu id and the button count come first, then the records collected above.
    PutU16(&data, uint32_t(menu));
    PutU16(&data, count);
    data.insert(data.end(), buttons.begin(), buttons.end());
    return AddResource(set, PLAT_RT_MENUBAR, int32_t(id), std::move(data), error);
}
