// Helpers for the audio tests: WAV images and a resource table of them, a clean audio
// state, and reading back the headless backend's capture file.
#pragma once

#include "platform/platform_internal.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/headless/headless_audio.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "zel/audio/audio_output.h"
#include "zel/audio/music.h"
#include "zel/audio/sound_buffer.h"
#include "zel/audio/sound_effects.h"
#include "zel/core/qv_app.h"
#include "zel/shell/records.h"
#include "zel/store/settings.h"
#include "zel/tracker/atrak.h"

struct TestChunk {
    const char* id; // four characters
    std::vector<uint8_t> bytes;
};

// A RIFF/WAVE image of 8-bit unsigned mono at 8000 Hz: "fmt ", then the chunks given, then
// "data" holding samples (left out when withData is false).
std::vector<uint8_t> MakeWaveImage(const std::vector<uint8_t>& samples,
                                   const std::vector<TestChunk>& before = {}, bool withData = true);

// WAVE resources for a test; the images are kept here, each in a block of exactly its size so
// that a read past one is caught.
struct TestWaveResources {
    std::vector<std::vector<uint8_t>> images;
    std::vector<PlatResource> table;
};
// Installs (id, image) pairs as the program's resource table.
void InstallWaveResources(TestWaveResources* resources,
                          const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& images);

// The framework's records (audio, sound buffer, effects, mixer, settings) as at program start; the
// output closed and no capture file. Inline, so that the test itself links the framework (the
// support library comes after it on the link line).
// Samples as the output stage plays them (the gain and the limiter every backend's output goes
// through), from a stage started afresh, as a device's is when it opens.
inline std::vector<int16_t> TestAsPlayed(std::vector<int16_t> samples) {
    PlatOutputStage stage{};
    PlatShapeOutput(&stage, samples.data(), int(samples.size()));
    return samples;
}
inline int16_t TestAsPlayed(int16_t sample) {
    return TestAsPlayed(std::vector<int16_t>{sample})[0];
}

inline void ResetAudioForTest(void) {
    QVResetFramework();
    HeadlessAudioSetCapturePath(nullptr);
}

// No music attached, the audio settings at their first-run volumes (256), the install folder's
// key path set, and the mixer as audio start-up leaves it: four effect channels at rate.
inline void ResetMusicForTest(uint16_t rate = 22050) {
    QVResetMusic();
    g_qvSettings = QVSettingsBlock{};
    g_qvSettings.musicVolume = 256;
    g_qvSettings.effectsVolume = 256;
    PlatStrCopy16(g_qvAppGlobals.machineKeyPath, 256, u"SOFTWARE\\Apps\\Qorvell Pavonix");
    AtrakClearMixer(&g_atrakMixer);
    AtrakSetMixerRate(&g_atrakMixer, rate);
    AtrakResetMixer(&g_atrakMixer, 4);
}

// The capture file written by the headless backend.
struct CaptureFile {
    bool ok;
    uint32_t rate;
    uint32_t openings;
    std::vector<uint32_t> openMs;     // per listed opening
    std::vector<uint32_t> openSample; // its first sample in samples
    std::vector<int16_t> samples;
};
CaptureFile ReadCaptureFile(const std::string& path);

// A fresh path in the build tree for a test's files.
std::string AudioTestPath(const char* name);

// --- measuring what is heard, without a sound card

// The A-weighted RMS of samples at rate (the ear's loudness curve over the spectrum, taken
// block by block through a Fourier transform); 0 for no samples.
double TestAWeightedRms(const std::vector<int16_t>& samples, uint32_t rate);
// Decibels of a over b (both RMS values).
double TestDecibels(double a, double b);
// Samples at full scale (+-32767, where the mixer limits its output).
int TestClippedSamples(const std::vector<int16_t>& samples);
