// The statements of the resource script and the resources they make. Every statement begins
// with its keyword and a name for the id it makes (capitals, digits and _, each name given once
// in the script); the names become the generated ids header. Further names may be given to
// the ids inside a statement (controls, menu items, menu bar buttons): "[NAME] NUMBER" there.
// Where a statement refers to an id made elsewhere, a name given earlier may stand for it.
//
//   string NAME ID "text" [untranslated]
//                                    a string resource (16-bit text), translated into each
//                                    language unless marked untranslated (names, keys,
//                                    addresses); a message "KIND|title|text|BUTTONS" has its
//                                    title and text translated, each on its own
//   name NAME NUMBER                 a name for an id no statement names by itself (a command
//                                    only the program sends, a message with no text, one of
//                                    a range of waves)
//   accelerators NAME ID             an accelerator table; lines "ctrl|shift|alt... KEY COMMAND"
//       ctrl A CMD_ABOUT             COMMAND: a number or a name given earlier
//   end
//   data NAME TYPE ID BYTE...        raw bytes under a four-character type
//   dialog, menu, menubar            ui_statements.cpp
//   blobset, plane, bitmap, icon     picture_statements.cpp
//   waves                            wave.cpp
#include "tools/rescomp/rescomp.h"

#include "platform/plat_resources.h"
#include "platform/plat_window.h"

namespace {

// The fields of a message string, "KIND|title|text|BUTTONS" (KIND in capitals); false for
// any other text.
bool SplitMessage(const std::string& text, std::vector<std::string>* fields) {
    fields->clear();
    size_t start = 0;
    for (size_t bar = text.find('|'); fields->size() < 4; bar = text.find('|', start)) {
        fields->push_back(text.substr(start, bar == std::string::npos ? bar : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (fields->size() != 4 || text.find('|', start) != std::string::npos) return false;
    for (char c : (*fields)[0])
        if (c < 'A' || c > 'Z') return false;
    return !(*fields)[0].empty() && !(*fields)[1].empty() && !(*fields)[2].empty();
}

// The text of a string statement as the language shows it.
std::u16string StringText(ScriptReader* reader, ResourceSet* set, const Token& token,
                          const std::string& name) {
    std::vector<std::string> fields;
    if (!SplitMessage(token.raw, &fields)) return ShownText(reader, set, token, name);
    Token title{fields[1], {}, true, fields[1]}, text{fields[2], {}, true, fields[2]};
    std::u16string out = Utf8To16(fields[0] + "|");
    out += ShownText(reader, set, title, name + ": the title of a message box");
    out += u'|';
    out += ShownText(reader, set, text, name + ": the text of a message box");
    return out + Utf8To16("|" + fields[3]);
}

bool StringStatement(ScriptReader* reader, const std::vector<Token>& tokens, ResourceSet* set,
                     std::string* error) {
    long id;
    if (!ParseId(tokens, 1, &id, error)) return false;
    bool untranslated = tokens.size() == 4 && IsWord(tokens[3], "untranslated");
    if ((tokens.size() != 3 && !untranslated) || !tokens[2].quoted) {
        *error = "string needs an id and one quoted text";
        return false;
    }
    std::u16string text =
        untranslated ? tokens[2].wide : StringText(reader, set, tokens[2], reader->statementName);
    std::vector<uint8_t> data;
    for (char16_t c : text)
        PutU16(&data, c);
    return AddResource(set, PLAT_RT_STRING, int32_t(id), std::move(data), error);
}

bool NameStatement(ScriptReader*, const std::vector<Token>& tokens, ResourceSet*,
                   std::string* error) {
    long id;
    if (!ParseId(tokens, 1, &id, error)) return false;
    if (tokens.size() != 2) {
        *error = "name needs a name and one number";
        return false;
    }
    return true; // the script reader gives the name
}

bool ParseKey(const std::string& name, uint32_t* key) {
    static const struct {
        const char* name;
        uint32_t key;
    } named[] = {{"enter", PLAT_KEY_ENTER}, {"escape", PLAT_KEY_ESCAPE},
                 {"space", PLAT_KEY_SPACE}, {"tab", PLAT_KEY_TAB},
                 {"back", PLAT_KEY_BACK},   {"delete", PLAT_KEY_DELETE}};
    for (const auto& n : named) {
        if (name == n.name) {
            *key = n.key;
            return true;
        }
    }
    if (name.size() == 1 &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
        *key = uint32_t(name[0]);
        return true;
    }
    return false;
}

bool AcceleratorsStatement(ScriptReader* reader, const std::vector<Token>& tokens, ResourceSet* set,
                           std::string* error) {
    long id;
    if (!ParseId(tokens, 1, &id, error)) return false;
    std::vector<uint8_t> data;
    std::vector<Token> line;
    while (ReadStatement(reader, &line, error)) {
        if (line[0].text == "end" && !line[0].quoted) {
            return AddResource(set, PLAT_RT_ACCEL, int32_t(id), std::move(data), error);
        }
        uint32_t mods = 0;
        size_t i = 0;
        for (; i < line.size(); ++i) {
            if (line[i].text == "ctrl")
                mods |= PLAT_MOD_CTRL;
            else if (line[i].text == "shift")
                mods |= PLAT_MOD_SHIFT;
            else if (line[i].text == "alt")
                mods |= PLAT_MOD_ALT;
            else
                break;
        }
        uint32_t key;
        long command;
        if (line.size() != i + 2 || !ParseKey(line[i].text, &key)) {
            *error = ScriptError(reader, "accelerator lines are: [ctrl] [shift] [alt] KEY COMMAND");
            return false;
        }
        std::string message;
        if (!ParseIdReference(*set, line[i + 1], &command, &message)) {
            *error = ScriptError(reader, message);
            return false;
        }
        PutU8(&data, mods);
        PutU8(&data, 0);
        PutU16(&data, key);
        PutU16(&data, uint32_t(command));
    }
    if (error->empty()) *error = ScriptError(reader, "accelerators without 'end'");
    return false;
}

bool DataStatement(ScriptReader*, const std::vector<Token>& tokens, ResourceSet* set,
                   std::string* error) {
    if (tokens.size() < 3 || tokens[1].quoted || tokens[1].text.size() != 4) {
        *error = "data needs a four-character type, an id and its bytes";
        return false;
    }
    long id;
    if (!ParseId(tokens, 2, &id, error)) return false;
    uint32_t type = 0;
    for (char c : tokens[1].text)
        type = (type << 8) | uint8_t(c);
    std::vector<uint8_t> data;
    for (size_t i = 3; i < tokens.size(); ++i) {
        long v;
        if (!ParseNumber(tokens[i], &v) || v < 0 || v > 255) {
            *error = "data bytes are numbers from 0 to 255, not '" + tokens[i].text + "'";
            return false;
        }
        data.push_back(uint8_t(v));
    }
    return AddResource(set, type, int32_t(id), std::move(data), error);
}

} // namespace

const StatementKind g_statementKinds[] = {
    {"string", StringStatement},
    {"accelerators", AcceleratorsStatement},
    {"data", DataStatement},
    {"dialog", DialogStatement},
    {"menu", MenuStatement},
    {"menubar", MenuBarStatement},
    {"blobset", BlobSetStatement},
    {"plane", PlaneStatement},
    {"bitmap", BitmapStatement},
    {"icon", IconStatement},
    {"waves", WavesStatement},
    {"name", NameStatement},
    {nullptr, nullptr},
};
