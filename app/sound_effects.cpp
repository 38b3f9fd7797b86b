// The game's sound effect table.
#include "app/sound_effects.h"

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
    {1, 4000}, {5, 4000}, {5, 4001},  {5, 4003},  {15, 4004},
    {5, 4005}, {5, 4006}, {20, 4007}, {20, 4008}, {25, 4009},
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
