// The headless backend: a virtual clock that moves only when the script waits, input from
// the script, screenshots as PNG files. Runs the same way every time.
#include "platform/backends/headless/headless.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/headless/headless_audio.h"
#include "platform/backends/headless/script.h"
#include "platform/host/host.h"
#include "platform/plat_debug.h"
#include "platform/plat_program.h"
#include "platform/plat_time.h"
#include "platform/platform_internal.h"

namespace {

// Where the clock starts: any fixed value does; this one keeps clear of 0.
const uint32_t kStartTime = 100000;
// After the script ends, the program gets this long (virtual time) to finish.
const uint32_t kGraceMs = 60000;

struct Headless {
    uint32_t now;
    std::vector<HeadlessStep> steps;
    size_t next;
    // The script comes from the standard input as it is written (a pipe that stays open): its
    // lines are read when the steps run out, up to its end.
    bool streaming;
    std::string partial; // the start of a line not yet ended
    int linesRead;
    bool stopSeen; // a request to stop (SIGTERM) was passed on as a close
    bool waiting;
    uint32_t waitEnd;
    bool ended; // the script has run out and the close was sent
    uint32_t endTime;
    HeadlessClockHook hook;
    int raises;
    bool pressed;  // the stylus is down
    int shotScale; // --scale: a shot's pixels are squares this many pixels wide
};

Headless s_h;
// Outlives the runs, so that a test can watch a whole program run from its start.
HeadlessPresentHook s_presentHook;

void SetClock(uint32_t t) {
    s_h.now = t;
    if (s_h.hook) s_h.hook(t);
}

bool ReadScript(const char* path, std::string* text) {
    size_t size = 0;
    uint8_t* bytes = PlatHostReadFile(path, &size);
    if (!bytes) return false;
    text->assign(reinterpret_cast<const char*>(bytes), size);
    PlatHostFreeFile(bytes);
    return true;
}

// Reads the streamed script until its next whole lines, and adds their steps. False at its end,
// on a stop request, or at a line it cannot read (which is reported).
bool ReadMoreScript(void) {
    char buffer[4096];
    for (;;) {
        size_t end = s_h.partial.find('\n');
        if (end != std::string::npos) {
            std::string lines = s_h.partial.substr(0, s_h.partial.rfind('\n') + 1);
            s_h.partial.erase(0, lines.size());
            std::string error;
            int first = s_h.linesRead + 1;
            for (char c : lines)
                s_h.linesRead += c == '\n';
            if (!HeadlessParseScript(lines, &s_h.steps, &error, first)) {
                PlatReportProblem("the script from the standard input: %s", error.c_str());
                s_h.streaming = false;
                return false;
            }
            return true;
        }
        int64_t got = PlatHostReadInput(buffer, sizeof buffer);
        if (got <= 0) {
            // The last line may lack its line break.
            s_h.streaming = false;
            if (got < 0 || s_h.partial.empty()) return false;
            s_h.partial += '\n';
            continue;
        }
        s_h.partial.append(buffer, size_t(got));
    }
}

bool Start(const PlatOptions* options) {
    s_h = Headless{};
    s_h.now = kStartTime;
    s_h.shotScale = options->scale > 1 ? options->scale : 1;
    // SIGTERM and its kind end the program in order, as closing a window does.
    PlatHostCatchStopRequests();
    if (options->script[0] && std::string(options->script) == "-") {
        // Read up to the first step that is not a seed, so that the seeds asked for first
        // hold from the start as in a script file.
        s_h.streaming = true;
        while (s_h.streaming && ReadMoreScript()) {
            size_t k = 0;
            while (k < s_h.steps.size() && s_h.steps[k].kind == STEP_SEED)
                PlatSetSeedOverride(s_h.steps[k++].ms);
            if (k < s_h.steps.size()) break;
        }
    } else if (options->script[0]) {
        std::string text, error;
        if (!ReadScript(options->script, &text)) {
            PlatReportProblem("cannot read the script %s", options->script);
            return false;
        }
        if (!HeadlessParseScript(text, &s_h.steps, &error)) {
            PlatReportProblem("%s: %s", options->script, error.c_str());
            return false;
        }
        // A seed asked for by the script holds from the start.
        for (const HeadlessStep& s : s_h.steps)
            if (s.kind == STEP_SEED) PlatSetSeedOverride(s.ms);
    }
    return true;
}

void Stop(void) {
    HeadlessAudioClose();
    s_h.hook = nullptr;
}

uint32_t Ticks(void) {
    return s_h.now;
}

// Script coordinates are client pixels of the main window, which starts below the bar.
void Stylus(PlatStylusAction action, const HeadlessStep& s) {
    if (action == PLAT_STYLUS_DOWN) s_h.pressed = true;
    if (action == PLAT_STYLUS_UP) s_h.pressed = false;
    PlatInputStylus(action, s.x, s.y + PLAT_NAV_BAR_HEIGHT, s_h.pressed);
}

// Runs one step; true when the program should get to handle what it caused.
bool RunStep(const HeadlessStep& s) {
    switch (s.kind) {
    case STEP_WAIT:
        s_h.waiting = true;
        s_h.waitEnd = s_h.now + s.ms;
        return true;
    case STEP_DOWN:
        Stylus(PLAT_STYLUS_DOWN, s);
        return true;
    case STEP_MOVE:
        Stylus(PLAT_STYLUS_MOVE, s);
        return true;
    case STEP_UP:
        Stylus(PLAT_STYLUS_UP, s);
        return true;
    case STEP_KEY:
        PlatInputKey(s.key, s.mods);
        if (s.ch) PlatInputChar(s.ch);
        return true;
    case STEP_MENU:
        if (!g_platMenuChooser || !g_platMenuChooser(s.text.c_str(), s.item.c_str()))
            PlatReportProblem("script line %d: no menu item %s \"%s\"", s.line, s.text.c_str(),
                              std::string(s.item.begin(), s.item.end()).c_str());
        return true;
    case STEP_FOCUS_OUT:
        PlatInputFocus(false);
        return true;
    case STEP_FOCUS_IN:
        PlatInputFocus(true);
        return true;
    case STEP_SHOT: {
        if (!PlatWriteScreenPng(s.text.c_str(), PlatComposeScreen(), s_h.shotScale))
            PlatReportProblem("script line %d: cannot write %s", s.line, s.text.c_str());
        return false;
    }
    case STEP_QUIT:
        PlatInputClose();
        return true;
    case STEP_SEED:
        return false;
    case STEP_DATE: {
        PlatDate d{};
        if (PlatParseDate(s.text.c_str(), &d)) PlatSetToday(d);
        return false;
    }
    case STEP_AUTOPLAY:
    case STEP_AUTOPLAY_END:
        PlatSetAutoplay(s.kind == STEP_AUTOPLAY);
        return false;
    }
    return false;
}

// A request to stop: the program is closed as the platform would close it, and the rest of
// the script is dropped.
bool TakeStopRequest(void) {
    if (s_h.stopSeen || !PlatHostStopRequested()) return false;
    s_h.stopSeen = true;
    s_h.next = s_h.steps.size();
    s_h.streaming = false;
    s_h.waiting = false;
    s_h.ended = true;
    s_h.endTime = s_h.now;
    PlatInputClose();
    return true;
}

void WaitEvents(uint32_t deadline) {
    for (;;) {
        if (TakeStopRequest()) return;
        bool timer = deadline != UINT32_MAX;
        if (s_h.waiting) {
            if (timer && int32_t(deadline - s_h.waitEnd) < 0) {
                // A timer falls due inside the wait: move the clock there and let it fire.
                if (int32_t(deadline - s_h.now) > 0) SetClock(deadline);
                return;
            }
            SetClock(s_h.waitEnd);
            s_h.waiting = false;
            return;
        }
        if (s_h.next < s_h.steps.size()) {
            if (RunStep(s_h.steps[s_h.next++])) return;
            continue;
        }
        if (s_h.streaming && ReadMoreScript()) continue;
        if (TakeStopRequest()) return;
        if (!s_h.ended) {
            // The script is over: close the program as the platform would.
            s_h.ended = true;
            s_h.endTime = s_h.now;
            PlatInputClose();
            return;
        }
        // Nobody is left to answer a box the ending program opens (a save that failed as it
        // quit): it is dismissed, as the close dismissed those open then.
        PlatCancelModals();
        if (!timer || int32_t(s_h.now - s_h.endTime) > int32_t(kGraceMs)) {
            PlatReportProblem("the program did not end after its script");
            std::exit(3);
        }
        if (int32_t(deadline - s_h.now) > 0) SetClock(deadline);
        return;
    }
}

void Present(const uint16_t* pixels) {
    if (s_presentHook) s_presentHook(pixels);
}

void Raise(void) {
    ++s_h.raises;
}

void Sleep(uint32_t ms) {
    SetClock(s_h.now + ms);
}

} // namespace

void HeadlessSetClockHook(HeadlessClockHook hook) {
    s_h.hook = hook;
}

void HeadlessSetPresentHook(HeadlessPresentHook hook) {
    s_presentHook = hook;
}

bool HeadlessLoadScript(const char* text) {
    std::vector<HeadlessStep> steps;
    std::string error;
    if (!HeadlessParseScript(text, &steps, &error)) {
        PlatReportProblem("%s", error.c_str());
        return false;
    }
    s_h.steps = steps;
    s_h.next = 0;
    s_h.waiting = false;
    s_h.ended = false;
    s_h.streaming = false;
    return true;
}
uint32_t HeadlessNow(void) {
    return s_h.now;
}
int HeadlessRaiseCount(void) {
    return s_h.raises;
}

const PlatBackend g_platHeadlessBackend = {
    "headless",         true,    Start,   Stop,  Ticks,
    WaitEvents,         Present, Raise,   Sleep, HeadlessAudioOpen,
    HeadlessAudioClose, nullptr, nullptr, // the clipboard is the platform's own copy
};
