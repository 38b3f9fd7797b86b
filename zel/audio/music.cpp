// The framework's music: loading the module, attaching it, its volume and on/off switch.
#include "zel/audio/music.h"

#include <cstdlib>

#include "platform/plat_registry.h"
#include "platform/plat_text.h"
#include "zel/audio/sound_effects.h"
#include "zel/core/qv_app.h"
#include "zel/core/qv_status.h"
#include "zel/core/services.h"
#include "zel/store/settings.h"

enum {
    QV_PATH_CHARS = 260,
    QV_INSTALL_DIR_BYTES = 260, // the buffer "InstallDir" is read into
};

// "folder\name"; false when it does not fit.
static bool JoinPath(char16_t* path, const char16_t* folder, const char16_t* name) {
    path[0] = 0;
    PlatStrCopy16(path, QV_PATH_CHARS, folder);
    PlatStrCat16(path, QV_PATH_CHARS, u"\\");
    return PlatStrCat16(path, QV_PATH_CHARS, name) == PlatStrLen16(folder) + 1 + PlatStrLen16(name);
}

// The install folder from "InstallDir" below the machine key; empty (the root folder) when
// the key or the value is missing.
static void ReadInstallDir(char16_t* folder) {
    folder[0] = 0;
    PlatKey key;
    if (PlatRegOpenKey(PLAT_REG_LOCAL_MACHINE, g_qvAppGlobals.machineKeyPath, false, &key) !=
        PLAT_REG_OK) {
        return;
    }
    uint32_t size = QV_INSTALL_DIR_BYTES - sizeof(char16_t);
    if (PlatRegQueryValue(key, u"InstallDir", nullptr, folder, &size) != PLAT_REG_OK) size = 0;
    folder[size / sizeof(char16_t)] = 0;
    PlatRegCloseKey(key);
}

int16_t QVLoadMusic(AtrakModule* module, const char16_t* fileName) {
    if (QVGetPlatformVersion() == QV_PLATFORM_OLDEST) return QV_ERR_NOT_AVAILABLE;
    // A module read anew into the record is attached anew, channels and all.
    AtrakReleaseModule(&g_atrakPlayer, module);
    char16_t path[QV_PATH_CHARS];
    bool loaded = false;
    if (g_qvAppConfig.musicFolder[0] && JoinPath(path, g_qvAppConfig.musicFolder, fileName)) {
        loaded = AtrakLoadModuleFile(module, path);
    }
    if (!loaded) {
        char16_t folder[QV_INSTALL_DIR_BYTES / sizeof(char16_t)];
        ReadInstallDir(folder);
        if (JoinPath(path, folder, fileName)) loaded = AtrakLoadModuleFile(module, path);
    }
    return loaded ? QV_OK : QV_ERR_NOT_FOUND;
}

void QVAttachMusic(AtrakModule* module) {
    AtrakPlayer* player = &g_atrakPlayer;
    if (module == player->module) {
        if (module) AtrakResetPlayer(player);
        return;
    }
    // One hold of the lock over the attachment and the volumes: a render sees the mixer as it
    // was or as it is now.
    AtrakEnterMixerLock(&g_atrakMixer);
    AtrakAttachModule(player, &g_atrakMixer, module);
    QVSetMusicVolume(g_qvSettings.musicVolume);
    // The effect channels' volume is scaled by the channel count differently with music.
    QVSetEffectsMusicAttached(module != nullptr);
    QVSetSoundEffectVolume(g_qvSettings.effectsVolume);
    AtrakLeaveMixerLock(&g_atrakMixer);
}

AtrakPlayer* QVGetMusicPlayer(void) {
    return &g_atrakPlayer;
}

bool QVIsMusicAttached(void) {
    return g_atrakPlayer.module != nullptr;
}

void QVSetMusicVolume(int16_t volume) {
    g_qvSettings.musicVolume = volume;
    AtrakSetPlayerVolume(&g_atrakPlayer, g_qvSettings.musicMuted ? 0 : volume);
}

void QVSetMusicMuted(bool muted) {
    g_qvSettings.musicMuted = muted ? 1 : 0;
    QVSetMusicVolume(g_qvSettings.musicVolume);
}

bool QVIsMusicMuted(void) {
    return g_qvSettings.musicMuted != 0;
}

int16_t QVGetEffectiveMusicVolume(void) {
    return g_qvSettings.musicMuted ? 0 : g_qvSettings.musicVolume;
}

void QVResetMusic(void) {
    AtrakEnterMixerLock(&g_atrakMixer);
    if (g_atrakMixer.tickCallback == AtrakOnTick)
        AtrakSetTickCallback(&g_atrakMixer, nullptr, nullptr);
    AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    AtrakResetPlayerRecord(&g_atrakPlayer);
    AtrakLeaveMixerLock(&g_atrakMixer);
}

// The module stays in memory until the program ends; then it is released, after taking the
// player off the mixer in case the output is still running.
static void ReleaseMusicAtExit(void) {
    QVResetMusic();
}
[[maybe_unused]] static const int s_musicExitRegistered = std::atexit(ReleaseMusicAtExit);
