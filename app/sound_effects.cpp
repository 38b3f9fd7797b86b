// The game's sound effect table.
#include "app/sound_effects.h"

#include "resources/pavonix_ids.h"
#include "zel/audio/sound_buffer.h"
#include "zel/audio/sound_effects.h"

namespace {

struct AppSoundEffect {
    int16_t priority;
    int32_t soundId;
};

// The energy-loss sound outranks the ordinary moves in its slot; the ends of a level outrank
// everything the game plays.
const AppSoundEffect kSoundEffects[APP_SFX_COUNT] = {
    {1, QV_EFFECT_WAVE},       {5, QV_EFFECT_WAVE},      {5, QV_EFFECT_WAVE + 1},
    {5, QV_EFFECT_WAVE + 3},   {15, QV_EFFECT_WAVE + 4}, {5, QV_EFFECT_WAVE + 5},
    {5, QV_EFFECT_WAVE + 6},   {20, QV_EFFECT_WAVE + 7}, {20, QV_EFFECT_WAVE + 8},
    {25, QV_EFFECT_WAVE_LAST},
};

// Carried with every effect note.
const int32_t kEffectNoteValue = 64;

} // namespace

void AppPlaySoundEffect(int32_t index) {
    if (index < 0 || index >= APP_SFX_COUNT) return;
    if (QVGetSoundEffectMode() == QV_EFFECTS_OFF) return;
    SoundNote note = {kSoundEffects[index].soundId, kSoundEffects[index].priority,
                      kEffectNoteValue};
    QVQueueSoundNotes(&note, 1, 0);
}
