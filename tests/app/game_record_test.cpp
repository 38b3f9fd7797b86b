/*
 * Checks the default preferences and the test that decides whether the indices in a Game can be
 * used. The second is tried on an all-zero record, on a small valid position and on copies of that
 * position with one field changed. Several fields of the valid position sit at their limits, so a
 * small change must be rejected.
 */
#include "app/game_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

TEST(GameRecord, PreferencesDefaultToZeroWithPaceOne) {
    // The 0x5A fill makes a field that the defaults leave unset show up in the comparison.
    std::memset(&g_appPrefs, 0x5A, sizeof g_appPrefs);
    AppSetDefaultPrefs();
    AppPrefs expected = {};
    expected.gameOverPace = 1;
    EXPECT_EQ(std::memcmp(&g_appPrefs, &expected, sizeof expected), 0);
}

// A small position: one 2 x 2 piece in the top-left corner, being dragged to a listed slot.
Game SoundPosition(void) {
    Game g = {};
    g.level = 1;
    // 432 is binary 110110000: from bit 8 down, three cells to a row, it marks the first two cells
    // of the first two rows.
    g.poslist[1] = PoslistEntry{432, 0, 50, 44};
    for (int cell : {0, 1, 12, 13})
        g.board[cell] = 1;
    g.store = MovedPiece{1, 432, 0, 80, 80, 50, 44};
    g.slots[0] = SlotEntry{1, {}, 13, 11};
    // These are the highest tile and kind accepted; the cases below try 7 and 8.
    g.shade[5].tile = 6;
    g.shade[5].kind = 7;
    return g;
}

TEST(GameRecord, OnlyRecordsWhoseIndicesFitTheBoardAreSound) {
    Game zero = {};
    EXPECT_TRUE(AppGameRecordIsSound(&zero));
    Game sound = SoundPosition();
    EXPECT_TRUE(AppGameRecordIsSound(&sound));

    struct Case {
        const char* what;
        std::function<void(Game&)> edit;
    } cases[] = {
        {"piece id past the list", [](Game& g) { g.board[30] = 180; }},
        {"shape past the table", [](Game& g) { g.poslist[1].shape = 36; }},
        {"negative shape", [](Game& g) { g.poslist[1].shape = -1; }},
        {"mask of ten bits", [](Game& g) { g.poslist[1].mask = 0x200; }},
        {"piece left of the board", [](Game& g) { g.poslist[1].x = 49; }},
        {"piece below the board", [](Game& g) { g.poslist[1].y = 254; }},
        {"moved piece id", [](Game& g) { g.store.id = 180; }},
        {"moved piece shape", [](Game& g) { g.store.shape = 40; }},
        {"slot row", [](Game& g) { g.slots[0].slotRow = 14; }},
        {"slot column", [](Game& g) { g.slots[0].slotCol = -1; }},
        {"shade tile", [](Game& g) { g.shade[100].tile = 7; }},
        {"shade kind", [](Game& g) { g.shade[100].kind = 8; }},
    };
    for (const Case& c : cases) {
        Game g = SoundPosition();
        c.edit(g);
        EXPECT_FALSE(AppGameRecordIsSound(&g)) << c.what;
    }

    // Entries after the end of the slot list, and free list entries, are not looked at.
    Game g = SoundPosition();
    // slots[1] is still zero and ends the list before this entry; poslist[7] has a zero mask,
    // which makes it free.
    g.slots[2] = SlotEntry{1, {}, 99, 99};
    g.poslist[7].shape = 99;
    EXPECT_TRUE(AppGameRecordIsSound(&g));
}

} // namespace
