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
    {1, APP_SOUND_TEST},         // APP_SFX_TEST_QUIET
    {5, APP_SOUND_TEST},         // APP_SFX_TEST
    {5, APP_SOUND_PING_HIGH},    // APP_SFX_SPARE
    {5, APP_SOUND_PUT_BACK},     // APP_SFX_PUT_BACK
    {15, APP_SOUND_ENERGY_LOST}, // APP_SFX_ENERGY_LOST
    {5, APP_SOUND_LIFT},         // APP_SFX_LIFT
    {5, APP_SOUND_SET_DOWN},     // APP_SFX_SET_DOWN
    {20, APP_SOUND_LEVEL_DONE},  // APP_SFX_LEVEL_DONE
    {20, APP_SOUND_ENERGY_OUT},  // APP_SFX_ENERGY_OUT
    {25, APP_SOUND_FANFARE},     // APP_SFX_FANFARE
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
