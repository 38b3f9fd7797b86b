// The game's music.
#include "app/music.h"

#include "app/game_record.h"
#include "zel/audio/music.h"
#include "zel/core/qv_status.h"

void AppStartMusic(void) {
    // On the oldest devices (-18) the empty module is attached all the same and plays nothing.
    if (QVLoadMusic(&g_atrakModule, u"pavonix-music.s3m") == QV_ERR_NOT_FOUND) return;
    AppRestartMusic(g_appPrefs.musicOrder);
}

void AppRestartMusic(int16_t position) {
    // Without a module there is nothing to restart; attaching the empty record would only
    // rebuild the mixer's channels, cutting the sound effects playing.
    if (!g_atrakModule.loaded && !QVIsMusicAttached()) return;
    QVAttachMusic(&g_atrakModule);
    AtrakResetPlayer(QVGetMusicPlayer());
    AtrakStartAtOrder(QVGetMusicPlayer(), position);
}
