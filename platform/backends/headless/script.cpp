// Parsing headless scripts:
//
//   wait MS          down X Y        move X Y        up X Y        tap X Y
//   drag X1 Y1 X2 Y2 MS              key C           ctrl C
//   menu Game "New Game"             focus out       focus in
//   shot FILE.png    quit            seed N          # comment
//
// Coordinates are the main window's client pixels. `key` takes one character or a name
// (enter, escape, space, back, tab, delete, left, right, up, down).
#include "platform/backends/headless/script.h"

#include <cstdlib>
#include <sstream>

#include "platform/plat_text.h"
#include "platform/plat_window.h"

namespace {

struct Named {
    const char* name;
    uint32_t key;
    char16_t ch;
};

const Named kNamedKeys[] = {
    {"enter", PLAT_KEY_ENTER, u'\r'}, {"escape", PLAT_KEY_ESCAPE, 0},
    {"space", PLAT_KEY_SPACE, u' '},  {"back", PLAT_KEY_BACK, u'\b'},
    {"tab", PLAT_KEY_TAB, 0},         {"delete", PLAT_KEY_DELETE, 0},
    {"left", PLAT_KEY_LEFT, 0},       {"right", PLAT_KEY_RIGHT, 0},
    {"up", PLAT_KEY_UP, 0},           {"down", PLAT_KEY_DOWN, 0},
};

// Splits a line into words; "quoted words" may hold spaces.
bool Words(const std::string& line, std::vector<std::string>* out) {
    out->clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
        } else if (line[i] == '#') {
            break;
        } else if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return false;
            out->push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
                ++end;
            out->push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

bool Number(const std::string& s, long min, long max, long* v) {
    char* end = nullptr;
    long n = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || n < min || n > max) return false;
    *v = n;
    return true;
}

bool KeyStep(const std::string& word, bool ctrl, HeadlessStep* step) {
    step->kind = STEP_KEY;
    step->mods = ctrl ? PLAT_MOD_CTRL : 0;
    for (const Named& n : kNamedKeys) {
        if (word == n.name) {
            step->key = n.key;
            step->ch = ctrl ? 0 : n.ch;
            return true;
        }
    }
    char16_t wide[4];
    if (PlatUtf8To16(wide, 4, word.c_str()) != 1) return false;
    char16_t c = wide[0];
    // Letters and digits press the key of their name; other characters are typed without a
    // key, since their codes would read as the arrows or Delete (0x25..0x28, 0x2E).
    bool alnum = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    step->key = !alnum ? 0 : (c >= u'a' && c <= u'z') ? uint32_t(c - 32) : uint32_t(c);
    step->ch = ctrl ? 0 : c;
    return true;
}

} // namespace

bool HeadlessParseScript(const std::string& text, std::vector<HeadlessStep>* steps,
                         std::string* error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::vector<std::string> w;
    while (std::getline(in, line)) {
        ++number;
        auto fail = [&](const std::string& what) {
            *error = "script line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (!Words(line, &w)) return fail("a quote is not closed");
        if (w.empty()) continue;
        HeadlessStep s{};
        s.line = number;
        long a[5];
        const std::string& c = w[0];
        auto coords = [&](size_t n) {
            if (w.size() != n + 1) return false;
            for (size_t i = 0; i < n; ++i)
                if (!Number(w[i + 1], -10000, 10000, &a[i])) return false;
            return true;
        };
        if (c == "wait") {
            if (w.size() != 2 || !Number(w[1], 0, 100000000, &a[0]))
                return fail("wait needs milliseconds");
            s.kind = STEP_WAIT;
            s.ms = uint32_t(a[0]);
            steps->push_back(s);
        } else if (c == "down" || c == "move" || c == "up" || c == "tap") {
            if (!coords(2)) return fail(c + " needs X Y");
            s.x = int(a[0]);
            s.y = int(a[1]);
            s.kind = c == "move" ? STEP_MOVE : c == "up" ? STEP_UP : STEP_DOWN;
            steps->push_back(s);
            if (c == "tap") {
                s.kind = STEP_UP;
                steps->push_back(s);
            }
        } else if (c == "drag") {
            if (!coords(5) || a[4] < 0) return fail("drag needs X1 Y1 X2 Y2 MS");
            s.kind = STEP_DOWN;
            s.x = int(a[0]);
            s.y = int(a[1]);
            steps->push_back(s);
            // Moves every 20 ms along the line, the last one at the end point.
            int n = int(a[4] / 20) > 0 ? int(a[4] / 20) : 1;
            for (int i = 1; i <= n; ++i) {
                HeadlessStep wait{};
                wait.kind = STEP_WAIT;
                wait.line = number;
                wait.ms = uint32_t(a[4] * i / n - a[4] * (i - 1) / n);
                steps->push_back(wait);
                s.kind = STEP_MOVE;
                s.x = int(a[0] + (a[2] - a[0]) * i / n);
                s.y = int(a[1] + (a[3] - a[1]) * i / n);
                steps->push_back(s);
            }
            s.kind = STEP_UP;
            steps->push_back(s);
        } else if (c == "key" || c == "ctrl") {
            if (w.size() != 2 || !KeyStep(w[1], c == "ctrl", &s))
                return fail(c + " needs one character or a key name");
            steps->push_back(s);
        } else if (c == "menu") {
            if (w.size() != 3)
                return fail("menu needs a menu and an item, e.g. menu Game \"New Game\"");
            s.kind = STEP_MENU;
            s.text = w[1];
            char16_t item[128];
            PlatUtf8To16(item, 128, w[2].c_str());
            s.item = item;
            steps->push_back(s);
        } else if (c == "focus") {
            if (w.size() != 2 || (w[1] != "out" && w[1] != "in"))
                return fail("focus needs out or in");
            s.kind = w[1] == "out" ? STEP_FOCUS_OUT : STEP_FOCUS_IN;
            steps->push_back(s);
        } else if (c == "shot") {
            if (w.size() != 2) return fail("shot needs a file name");
            s.kind = STEP_SHOT;
            s.text = w[1];
            steps->push_back(s);
        } else if (c == "quit") {
            if (w.size() != 1) return fail("quit takes nothing");
            s.kind = STEP_QUIT;
            steps->push_back(s);
        } else if (c == "seed") {
            if (w.size() != 2 || !Number(w[1], 0, 0x7FFFFFFFL, &a[0])) {
                unsigned long v = std::strtoul(w.size() == 2 ? w[1].c_str() : "", nullptr, 10);
                if (w.size() != 2 || v > 0xFFFFFFFFul) return fail("seed needs a number");
                a[0] = long(v);
            }
            s.kind = STEP_SEED;
            s.ms = uint32_t(a[0]);
            steps->push_back(s);
        } else {
            return fail("unknown command '" + c + "'");
        }
    }
    return true;
}
