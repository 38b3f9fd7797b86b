// Helpers for the game's tests: a started headless platform with the game's records fresh,
// boards drawn as pictures, and the effects queued in the sound buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/bar.h"
#include "app/board.h"
#include "app/game_record.h"
#include "app/records.h"
#include "app/states.h"
#include "platform/plat_random.h"
#include "tests/support/test_support.h"
#include "zel/audio/audio_output.h"
#include "zel/audio/sound_buffer.h"
#include "zel/audio/sound_effects.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"
#include "zel/graphics/dirty_grid.h"
#include "zel/store/settings.h"

// The game's records as the program starts them, the tables of the board, no audio output
// (effects are queued in the sound buffer and go no further) and a clean dirty grid.
inline void TestResetGameRecords(void) {
    QVResetTimerBlock();
    g_qvSettings = QVSettingsBlock{};
    g_qvSettings.soundEffectsMode = 3;
    AppResetGame();
    AppInitShapeTable();
    AppInitBoardLocations();
    KGLStartIncremental();
    KGLEndFrame();
    PlatSeedRandom(1);
    QVResetAudioState();
    g_qvEffects.audioType = QV_AUDIO_NONE;
    QVSetSoundBufferLength(100);
    QVClearSoundBuffer();
}

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestStartPlatform();
        TestResetGameRecords();
    }
    void TearDown() override { QVSetSoundBufferLength(0); }
};

// Lays out the board from a picture of 14 lines of 12 characters: '.' is a blank cell, '#'
// a single-cell piece of its own, any other character one piece (all its cells within a 3 by
// 3 box whose top-left is the piece's slot). Shapes follow the shape table.
inline void TestLayBoard(const char* picture) {
    std::memset(g_game.board, 0, sizeof g_game.board);
    std::memset(g_game.poslist, 0, sizeof g_game.poslist);
    std::vector<std::string> rows;
    for (const char* p = picture; *p;) {
        const char* end = std::strchr(p, '\n');
        rows.push_back(end ? std::string(p, end) : std::string(p));
        p = end ? end + 1 : p + std::strlen(p);
    }
    ASSERT_EQ(rows.size(), size_t(APP_BOARD_ROWS));
    std::map<char, std::vector<std::pair<int, int>>> pieces;
    for (int r = 0; r < APP_BOARD_ROWS; r++) {
        ASSERT_EQ(rows[r].size(), size_t(APP_BOARD_COLS)) << "row " << r;
        for (int c = 0; c < APP_BOARD_COLS; c++) {
            char ch = rows[r][c];
            if (ch == '.') continue;
            if (ch == '#') {
                g_appBoard.lastFillShape = 1;
                AppPlacePiece(256, r, c);
            } else {
                pieces[ch].push_back({r, c});
            }
        }
    }
    for (auto& [ch, cells] : pieces) {
        int top = 99, left = 99;
        for (auto [r, c] : cells) {
            top = std::min(top, r);
            left = std::min(left, c);
        }
        uint16_t mask = 0;
        for (auto [r, c] : cells) {
            ASSERT_LT(r - top, 3) << ch;
            ASSERT_LT(c - left, 3) << ch;
            mask |= uint16_t(1u << (8 - (3 * (r - top) + (c - left))));
        }
        const AppShape* shape = AppFindShape(mask);
        g_appBoard.lastFillShape = int16_t(shape ? shape - g_appBoard.shapes : 1);
        AppPlacePiece(mask, top, left);
    }
}

inline void TestLayBoard(const std::string& picture) {
    TestLayBoard(picture.c_str());
}

// The picture of a board from its 14 rows.
inline std::string TestPicture(std::vector<std::string> rows) {
    std::string s;
    for (const std::string& r : rows)
        s += r + "\n";
    return s;
}

inline int TestBlankCells(void) {
    int n = 0;
    for (int i = 0; i < APP_BOARD_CELLS; i++)
        n += g_game.board[i] == 0;
    return n;
}

// The sound id queued for the next sound step (0: none).
inline int32_t TestQueuedSound(void) {
    const QVSoundBuffer& b = g_qvSoundBuffer;
    if (!b.ring) return 0;
    return b.ring[b.soundBufferPosition].note;
}

// Every sound the buffer holds, in the order the coming steps play them: what is heard.
inline std::vector<int32_t> TestQueuedSounds(void) {
    const QVSoundBuffer& b = g_qvSoundBuffer;
    std::vector<int32_t> sounds;
    for (int32_t i = 0; b.ring && i < b.segmentCount; ++i) {
        int32_t note = b.ring[(b.soundBufferPosition + i) % b.segmentCount].note;
        if (note) sounds.push_back(note);
    }
    return sounds;
}
