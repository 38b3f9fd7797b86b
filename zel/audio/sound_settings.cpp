// The sound settings dialog. It works directly on the stored settings and the running audio.
#include "zel/audio/sound_settings.h"

#include "platform/plat_dialog.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_window.h"
#include "zel/audio/music.h"
#include "zel/audio/sound_buffer.h"
#include "zel/audio/sound_effects.h"
#include "zel/core/qv_app.h"
#include "zel/store/settings.h"

enum {
    // Both sliders show the negated volume, so that the top (a vertical slider's minimum) is
    // the loudest: position p means volume -p.
    QV_SLIDER_MIN = -512,
    QV_SLIDER_MAX = 0,
    QV_DEFAULT_VOLUME = 256,
    QV_TEST_SOUND_ON = 256,
};

QVSoundSettingsDialog g_qvSoundSettingsDialog;

void QVResetSoundSettingsDialog(void) {
    g_qvSoundSettingsDialog = QVSoundSettingsDialog{};
}

static bool EffectsOff(void) {
    return QVGetSoundEffectMode() == QV_EFFECTS_OFF;
}

// A group switched off keeps its slider at the level it will come back at, drawn faint.
static void Dim(PlatWindow dialog, int slider, bool dim) {
    uint32_t style = PlatGetDlgItemStyle(dialog, slider);
    PlatSetDlgItemStyle(dialog, slider, dim ? style | PLAT_SLS_DIMMED : style & ~PLAT_SLS_DIMMED);
}

static void ShowMusic(PlatWindow dialog, bool on) {
    PlatCheckRadioButton(dialog, QV_SOUND_MUSIC_OFF, QV_SOUND_MUSIC_ON,
                         on ? QV_SOUND_MUSIC_ON : QV_SOUND_MUSIC_OFF);
    Dim(dialog, QV_SOUND_MUSIC_SLIDER, !on);
}

static void ShowEffects(PlatWindow dialog, bool on) {
    PlatCheckRadioButton(dialog, QV_SOUND_EFFECTS_OFF, QV_SOUND_EFFECTS_ON,
                         on ? QV_SOUND_EFFECTS_ON : QV_SOUND_EFFECTS_OFF);
    Dim(dialog, QV_SOUND_EFFECTS_SLIDER, !on);
}

static void OnInit(PlatWindow dialog) {
    PlatShellInitDialog(dialog, PLAT_SHIDI_DONEBUTTON | PLAT_SHIDI_FULLSCREEN);
    PlatSliderSetRange(dialog, QV_SOUND_MUSIC_SLIDER, QV_SLIDER_MIN, QV_SLIDER_MAX);
    PlatSliderSetRange(dialog, QV_SOUND_EFFECTS_SLIDER, QV_SLIDER_MIN, QV_SLIDER_MAX);
    // A group that is off shows its slider, dimmed, at the level it comes back at.
    PlatSliderSetPos(dialog, QV_SOUND_MUSIC_SLIDER, -g_qvSettings.musicVolume);
    PlatSliderSetPos(dialog, QV_SOUND_EFFECTS_SLIDER, -g_qvSettings.effectsVolume);
    ShowMusic(dialog, QVGetEffectiveMusicVolume() != 0);
    ShowEffects(dialog, QVGetEffectiveEffectsVolume() != 0);
}

// Dragging a slider to the bottom switches its group off, dragging it up switches it on.
static void OnMusicSlider(PlatWindow dialog, int p) {
    if (QVIsMusicMuted() && p == 0) return;
    QVSetMusicVolume(int16_t(-p));
    QVSetMusicMuted(p == 0);
    ShowMusic(dialog, p != 0);
}

static void OnEffectsSlider(PlatWindow dialog, int p) {
    if (EffectsOff() && p == 0) return;
    QVSetSoundEffectVolume(int16_t(-p));
    QVSetSoundEffectMode(p != 0 ? QV_EFFECTS_ON : QV_EFFECTS_OFF);
    ShowEffects(dialog, p != 0);
}

// The test sound plays at whatever the effects volume now is, whatever the effects mode.
static void PlayTestSound(void) {
    if (!g_qvSoundSettingsDialog.testSoundId) return;
    SoundNote note = {g_qvSoundSettingsDialog.testSoundId, QV_SOUND_TEST_PRIORITY,
                      EffectsOff() ? 0 : QV_TEST_SOUND_ON};
    QVQueueSoundNotes(&note, 1, 0);
}

static void OnScroll(PlatWindow dialog, uint32_t code, int id) {
    int p = PlatSliderGetPos(dialog, id);
    if (id == QV_SOUND_MUSIC_SLIDER) {
        OnMusicSlider(dialog, p);
    } else if (id == QV_SOUND_EFFECTS_SLIDER) {
        OnEffectsSlider(dialog, p);
        if (code == PLAT_SL_ENDTRACK) PlayTestSound();
    }
}

static void OnDefault(PlatWindow dialog) {
    QVSetMusicMuted(false);
    QVSetSoundEffectMode(QV_EFFECTS_ON);
    QVSetMusicVolume(QV_DEFAULT_VOLUME);
    QVSetSoundEffectVolume(QV_DEFAULT_VOLUME);
    PlatSliderSetPos(dialog, QV_SOUND_MUSIC_SLIDER, -QV_DEFAULT_VOLUME);
    PlatSliderSetPos(dialog, QV_SOUND_EFFECTS_SLIDER, -QV_DEFAULT_VOLUME);
    ShowMusic(dialog, true);
    ShowEffects(dialog, true);
}

static void OnDone(PlatWindow dialog) {
    PlatEndDialog(dialog, 1);
    if (!QVIsMusicMuted())
        QVSetMusicVolume(int16_t(-PlatSliderGetPos(dialog, QV_SOUND_MUSIC_SLIDER)));
    if (!EffectsOff())
        QVSetSoundEffectVolume(int16_t(-PlatSliderGetPos(dialog, QV_SOUND_EFFECTS_SLIDER)));
}

// A group's radio buttons: the slider stays at the stored volume, dimmed while off.
static void SwitchMusic(PlatWindow dialog, bool on) {
    QVSetMusicMuted(!on);
    ShowMusic(dialog, on);
    PlatSliderSetPos(dialog, QV_SOUND_MUSIC_SLIDER, -g_qvSettings.musicVolume);
}

static void SwitchEffects(PlatWindow dialog, bool on) {
    QVSetSoundEffectMode(on ? QV_EFFECTS_ON : QV_EFFECTS_OFF);
    ShowEffects(dialog, on);
    PlatSliderSetPos(dialog, QV_SOUND_EFFECTS_SLIDER, -g_qvSettings.effectsVolume);
}

static bool OnCommand(PlatWindow dialog, int id) {
    switch (id) {
    case QV_SOUND_MUSIC_OFF:
    case QV_SOUND_MUSIC_ON:
        SwitchMusic(dialog, id == QV_SOUND_MUSIC_ON);
        return true;
    case QV_SOUND_EFFECTS_OFF:
    case QV_SOUND_EFFECTS_ON:
        SwitchEffects(dialog, id == QV_SOUND_EFFECTS_ON);
        return true;
    case QV_SOUND_DEFAULT:
        OnDefault(dialog);
        return true;
    case PLAT_ID_OK:
        OnDone(dialog);
        return true;
    default:
        return false;
    }
}

bool QVSoundSettingsProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
    case PLAT_MSG_INITDIALOG:
        OnInit(dialog);
        return true;
    case PLAT_MSG_VSCROLL:
        OnScroll(dialog, uint32_t(wparam & 0xFFFF), int(lparam));
        return true;
    case PLAT_MSG_COMMAND:
        return OnCommand(dialog, int(wparam & 0xFFFF));
    case PLAT_MSG_ACTIVATE:
        // Another window came to the front: the dialog goes, and what was set stays.
        if ((wparam & 0xFFFF) == PLAT_WA_INACTIVE) {
            PlatEndDialog(dialog, 0);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void QVShowSoundSettings(int32_t testSoundId) {
    g_qvSoundSettingsDialog.testSoundId = testSoundId;
    PlatWindow main = QVGetMainWindow();
    PlatDialogBox(QV_SOUND_SETTINGS_DIALOG, main, QVSoundSettingsProc, 0);
    PlatSetActiveWindow(main);
}
