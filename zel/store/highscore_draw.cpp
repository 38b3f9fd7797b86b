// Drawing a high score table as lines of text.
#include "platform/plat_text.h"
#include "zel/graphics/text.h"
#include "zel/store/highscore.h"

void QVDrawHighscoreTable(const HighscoreTable* table, int16_t rankX, int16_t nameX, int16_t scoreX,
                          int16_t topY, int16_t lineHeight, uint8_t colour) {
    if (!table) return;
    for (int i = 0; i < table->entryCount && table->entries[i].score != 0; i++) {
        const HighscoreEntry* entry = &table->entries[i];
        int16_t y = int16_t(topY + lineHeight * i);
        char16_t text[QV_HIGHSCORE_NAME_CHARS];
        if (rankX >= 0) {
            PlatFormat16(text, QV_HIGHSCORE_NAME_CHARS, "%d", i + 1);
            QVDrawText(text, rankX, y, QV_ALIGN_CENTRE, colour);
        }
        // Names are not covered by the checksum: a stored one may lack its terminator.
        QVCopyHighscoreName(text, QV_HIGHSCORE_NAME_CHARS, entry->name);
        QVDrawText(text, nameX, y, QV_ALIGN_LEFT, colour);
        PlatFormat16(text, QV_HIGHSCORE_NAME_CHARS, "%u", entry->score);
        QVDrawText(text, scoreX, y, QV_ALIGN_RIGHT, colour);
    }
}
