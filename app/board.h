// The board's geometry on the screen, the piece shapes, and putting pieces on the board and
// taking them off.
#pragma once

#include <cstdint>

#include "app/game_record.h"

enum {
    APP_SCREEN_WIDTH = 240,
    APP_SCREEN_HEIGHT = 268,
    APP_CELL_SIZE = 15,
    APP_CELL_HALF = 7, // half a cell, rounded down
    APP_BOARD_LEFT = 50,
    APP_BOARD_TOP = 44,
    APP_BOARD_RIGHT = 230,  // exclusive
    APP_BOARD_BOTTOM = 254, // exclusive
    APP_PIECE_BOX = 45,     // a piece's 3 by 3 box in pixels
    APP_FILL_SHAPES = 35,   // level set-up draws from the first 35 shapes only
    APP_MAX_PIECE_ID = APP_POSLIST_SIZE - 1,
};

// A piece shape: a 9-bit mask over its 3 by 3 box (bit 8 the top-left cell, the cell in box
// row i and column j is bit 8 - (3 i + j)); the handle by which a moved piece hangs under
// the stylus, and where it sits in the 45-pixel preview box, both relative to the box.
struct AppShape {
    uint16_t mask;
    int16_t handleX;
    int16_t handleY;
    int16_t offsetX;
    int16_t offsetY;
};

struct AppBoardTables {
    int8_t columnOfX[APP_SCREEN_WIDTH + 1]; // x 0 .. 240
    int8_t rowOfY[APP_SCREEN_HEIGHT + 1];   // y 0 .. 268
    AppShape shapes[APP_SHAPE_COUNT];
    // The shape a newly placed piece gets when no piece is being moved: the one the level
    // fill drew last.
    int16_t lastFillShape;
};
extern AppBoardTables g_appBoard;

// The shapes' handles and offsets in pixels, from the cell size.
void AppInitShapeTable(void);
// The column of each pixel x and the row of each pixel y.
void AppInitBoardLocations(void);

// The board takes input inside its edges; its first pixel column and row do not count.
bool AppInsideBoard(int32_t x, int32_t y);

int32_t AppXOfColumn(int32_t column); // columns 0 .. 12
int32_t AppYOfRow(int32_t row);       // rows 0 .. 14
// 0 left of the board, 12 right of it; likewise 0 above and 14 below.
int32_t AppColumnOfX(int32_t x);
int32_t AppRowOfY(int32_t y);

// The number of cells in a 9-bit mask.
int AppMaskCells(uint16_t mask);
// The first shape with this mask, or null.
const AppShape* AppFindShape(uint16_t mask);

// The id of the piece covering the cell; 0 for a blank cell or one off the board.
uint16_t AppPieceAt(int32_t row, int32_t column);
bool AppCellIsBlank(int32_t row, int32_t column);
// Every cell of the mask lies on the board and is blank when the box's top-left is there.
bool AppShapeFits(uint16_t mask, int32_t row, int32_t column);
// Places a piece of the mask with its box's top-left on (row, column): the lowest free id,
// the moved piece's shape (or the fill's last one), its cells on the board. Returns the id, 0
// when no id is free.
uint16_t AppPlacePiece(uint16_t mask, int32_t row, int32_t column);
// The number of board cells the piece covers.
int AppPieceCells(uint16_t id);
// Takes the piece off the board and returns how many cells it covered; the freed cells'
// shade tiles are the caller's to update (AppUpdateShading).
int AppRemovePiece(uint16_t id);
// Shading is on unless the preferences turn it off.
bool AppShadingOn(void);
