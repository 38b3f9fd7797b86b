// The framework's music: finding and loading the module, attaching it to the mixer, and the
// music volume and on/off switch the player and the menu bar use.
#pragma once

#include <cstdint>

#include "zel/tracker/module_file.h"
#include "zel/tracker/player.h"

// Finds fileName in the application's music folder, then in the install folder, and reads it
// into module: 0 loaded; -18 on the oldest platform generation (no music there, no file is
// read); -5 when the file was not found, not read or refused.
int16_t QVLoadMusic(AtrakModule* module, const char16_t* fileName);
// Attaches module (or none) to the mixer and the player, rebuilding the mixer's channels; the
// module already attached is only reset.
void QVAttachMusic(AtrakModule* module);
AtrakPlayer* QVGetMusicPlayer(void);
bool QVIsMusicAttached(void);
// Stores the music volume (0..512) and applies it, or 0 while the music is off.
void QVSetMusicVolume(int16_t volume);
// Music off keeps it running at volume 0, so that switching it on continues where it is.
void QVSetMusicMuted(bool muted);
bool QVIsMusicMuted(void);
// 0 while the music is off, else the music volume.
int16_t QVGetEffectiveMusicVolume(void);

// Detaches and releases the module and puts the player back as at program start (tests).
void QVResetMusic(void);
