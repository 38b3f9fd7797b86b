// The headless backend's sound output: played in lockstep with the virtual clock on the main
// thread, and the WAV capture.
#include "platform/backends/headless/headless_audio.h"

#include <cstdio>
#include <cstring>

#include "platform/backends/headless/headless.h"
#include "platform/plat_debug.h"
#include "platform/plat_program.h"

namespace {

// Byte offsets in the capture file.
enum : long {
    WAV_RIFF_SIZE = 4,
    WAV_FMT = 12,
    WAV_OPEN_COUNT = 44,
    WAV_OPEN_ENTRIES = 48,
    WAV_DATA_SIZE = WAV_OPEN_ENTRIES + HEADLESS_CAPTURE_OPENINGS * 8 + 4,
    WAV_DATA = WAV_DATA_SIZE + 4,
};

// Samples handed to the pull at a time.
enum { PULL_BLOCK = 1024 };

struct Capture {
    char requestedPath[1024]; // set by tests; empty: the --audio-out option
    char path[1024];          // the file written, empty before the first opening
    FILE* file;               // open while the output is
    uint32_t openings;
    uint64_t dataBytes;
};

struct HeadlessAudio {
    bool open;
    uint32_t rate;
    PlatAudioPull pull;
    void* user;
    uint32_t openMs;
    uint64_t due;    // samples that should have been played by now
    uint64_t played; // samples played
    int16_t block[PULL_BLOCK];
    Capture capture;
};

HeadlessAudio s_audio;

void PutU16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v) {
    PutU16(p, v & 0xFFFF);
    PutU16(p + 2, v >> 16);
}

bool WriteU32At(FILE* f, long offset, uint32_t v) {
    uint8_t b[4];
    PutU32(b, v);
    return std::fseek(f, offset, SEEK_SET) == 0 && std::fwrite(b, 1, 4, f) == 4;
}

bool WriteCaptureHeader(FILE* f, uint32_t rate) {
    uint8_t h[WAV_DATA] = {};
    std::memcpy(h, "RIFF", 4);
    PutU32(h + WAV_RIFF_SIZE, WAV_DATA - 8);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutU32(h + 16, 16);
    PutU16(h + 20, 1); // PCM
    PutU16(h + 22, 1); // mono
    PutU32(h + 24, rate);
    PutU32(h + 28, rate * 2);
    PutU16(h + 32, 2);
    PutU16(h + 34, 16);
    std::memcpy(h + 36, "open", 4);
    PutU32(h + 40, 4 + HEADLESS_CAPTURE_OPENINGS * 8);
    std::memcpy(h + WAV_DATA_SIZE - 4, "data", 4);
    return std::fwrite(h, 1, sizeof h, f) == sizeof h;
}

const char* WantedCapturePath(void) {
    if (s_audio.capture.requestedPath[0]) return s_audio.capture.requestedPath;
    const PlatOptions* options = PlatGetOptions();
    return options ? options->audioOut : "";
}

// Opens the capture for an opening at nowMs: a new file the first time (or for a new path),
// else the same file, appended to.
void StartCapture(uint32_t rate, uint32_t nowMs) {
    Capture* c = &s_audio.capture;
    const char* wanted = WantedCapturePath();
    if (!wanted[0]) return;
    if (std::strcmp(wanted, c->path) != 0) {
        std::snprintf(c->path, sizeof c->path, "%s", wanted);
        c->openings = 0;
        c->dataBytes = 0;
        c->file = std::fopen(c->path, "w+b");
        if (c->file && !WriteCaptureHeader(c->file, rate)) {
            std::fclose(c->file);
            c->file = nullptr;
        }
        if (!c->file) PlatReportProblem("cannot write the audio capture %s", c->path);
    } else {
        c->file = std::fopen(c->path, "r+b");
    }
    if (!c->file) return;
    if (c->openings < HEADLESS_CAPTURE_OPENINGS) {
        long entry = WAV_OPEN_ENTRIES + long(c->openings) * 8;
        WriteU32At(c->file, entry, nowMs);
        WriteU32At(c->file, entry + 4, uint32_t(c->dataBytes / 2));
    }
    c->openings += 1;
    WriteU32At(c->file, WAV_OPEN_COUNT, c->openings);
    std::fseek(c->file, long(WAV_DATA + c->dataBytes), SEEK_SET);
}

void WriteCapture(const int16_t* samples, int count) {
    Capture* c = &s_audio.capture;
    if (!c->file) return;
    uint8_t bytes[PULL_BLOCK * 2];
    for (int i = 0; i < count; ++i)
        PutU16(bytes + 2 * i, uint16_t(samples[i]));
    c->dataBytes += std::fwrite(bytes, 1, size_t(count) * 2, c->file);
}

void FinishCapture(void) {
    Capture* c = &s_audio.capture;
    if (!c->file) return;
    // Sizes beyond what 32 bits hold are left at their largest; players stop there.
    uint64_t data = c->dataBytes < 0xFFFFFFFFu - WAV_DATA ? c->dataBytes : 0xFFFFFFFFu - WAV_DATA;
    WriteU32At(c->file, WAV_DATA_SIZE, uint32_t(data));
    WriteU32At(c->file, WAV_RIFF_SIZE, uint32_t(WAV_DATA - 8 + data));
    std::fclose(c->file);
    c->file = nullptr;
}

// After every move of the virtual clock: play what fell due, there and then. Waking a thread
// of its own for each move and waiting for it would cost more than the playing.
void ClockMoved(uint32_t nowMs) {
    if (!s_audio.open) return;
    uint64_t due = uint64_t(uint32_t(nowMs - s_audio.openMs)) * s_audio.rate / 1000;
    if (due <= s_audio.due) return;
    s_audio.due = due;
    while (s_audio.played < s_audio.due) {
        uint64_t left = s_audio.due - s_audio.played;
        int n = left < PULL_BLOCK ? int(left) : int(PULL_BLOCK);
        s_audio.pull(s_audio.block, n, s_audio.user);
        WriteCapture(s_audio.block, n);
        s_audio.played += uint64_t(n);
    }
}

} // namespace

bool HeadlessAudioOpen(uint32_t rate, PlatAudioPull pull, void* user) {
    if (s_audio.open || rate == 0 || !pull) return false;
    uint32_t now = HeadlessNow();
    StartCapture(rate, now);
    s_audio.open = true;
    s_audio.rate = rate;
    s_audio.pull = pull;
    s_audio.user = user;
    s_audio.openMs = now;
    s_audio.due = 0;
    s_audio.played = 0;
    HeadlessSetClockHook(ClockMoved);
    return true;
}

void HeadlessAudioClose(void) {
    if (!s_audio.open) return;
    HeadlessSetClockHook(nullptr);
    s_audio.open = false;
    FinishCapture();
}

void HeadlessAudioSetCapturePath(const char* path) {
    std::snprintf(s_audio.capture.requestedPath, sizeof s_audio.capture.requestedPath, "%s",
                  path ? path : "");
    s_audio.capture.path[0] = 0;
}

uint64_t HeadlessAudioSamplesPlayed(void) {
    return s_audio.played;
}
