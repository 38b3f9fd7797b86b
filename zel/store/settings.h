// The framework's stored settings block ("QV", index 1): audio settings and the first-run
// flag. Bytes not named are reserved: zero on a first start and stored back as they were read.
#pragma once

#include <cstddef>
#include <cstdint>

struct QVSettingsBlock {
    uint8_t reserved0[156];
    int32_t soundEffectsMode; // 3 on, 1 off
    uint8_t reserved1[16];
    uint8_t firstRunDone;
    uint8_t reserved2[3];
    uint8_t audioSettingsInitialised;
    uint8_t reserved3;
    int16_t musicVolume;   // 0..512
    int16_t effectsVolume; // 0..512
    uint8_t musicMuted;
    uint8_t reserved4[13];
};
static_assert(sizeof(QVSettingsBlock) == 200, "QVSettingsBlock is stored as 200 bytes");
static_assert(offsetof(QVSettingsBlock, soundEffectsMode) == 156, "stored layout");
static_assert(offsetof(QVSettingsBlock, firstRunDone) == 176, "stored layout");
static_assert(offsetof(QVSettingsBlock, audioSettingsInitialised) == 180, "stored layout");
static_assert(offsetof(QVSettingsBlock, musicVolume) == 182, "stored layout");
static_assert(offsetof(QVSettingsBlock, effectsVolume) == 184, "stored layout");
static_assert(offsetof(QVSettingsBlock, musicMuted) == 186, "stored layout");

extern QVSettingsBlock g_qvSettings;
// Whether this run read the framework settings (and so may write them back): a run that never
// started (a second copy of the program, a failed window) must not write its empty blocks over
// the stored ones.
extern bool g_qvSettingsLoaded;

// Zero-fills the block, as a first start finds it before the defaults are applied.
void QVResetSettings(void);

// What the settings store last received of the block, so that a change is written soon and an
// unchanged block never.
struct QVSettingsWrites {
    uint32_t lastLook; // centiseconds
    bool known;        // stored holds what the store has
    QVSettingsBlock stored;
};
extern QVSettingsWrites g_qvSettingsWrites;

// Called on every timer message: at most once a second, a settings block changed since the
// store last had it is written, and the store reaches the disk with whatever else changed in
// it (a snapshot), so a kill loses at most the last second of settings.
void QVTickSettings(void);
// Puts the timer block, which holds the state the game is in, into the store (in memory until
// the next flush); 0 or -1. The game stores it with every saved game.
int16_t QVWriteTimerBlock(void);
